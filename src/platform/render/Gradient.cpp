/*
 * Blends colours along a list of timed keys, and reads and writes that list as JSON. Evaluate
 * relies on the keys being sorted by time and on there being at least one; SetKeys establishes
 * both, and the JSON reader goes through it, so keys may be given in any order.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

#include <glm/common.hpp>

namespace platform {

Gradient::Gradient(std::vector<GradientKey> keys) { SetKeys(std::move(keys)); }

Gradient::Gradient(const glm::vec4& start, const glm::vec4& end) : keys_{{0.0f, start}, {1.0f, end}} {}

void Gradient::SetKeys(std::vector<GradientKey> keys) {
  // One white key stands in for an empty list, since Evaluate takes the front and back keys
  // without checking.
  if (keys.empty()) keys.push_back({0.0f, glm::vec4(1.0f)});
  // A stable sort keeps keys of equal time in the order given, which makes a hard step possible.
  // With keys at 0, 0.5 (A), 0.5 (B) and 1, t = 0.5 gives A, and just above it the blend starts
  // from B.
  std::stable_sort(keys.begin(), keys.end(), [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

glm::vec4 Gradient::Evaluate(float t) const {
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    if (t <= keys_[i].time) {
      const GradientKey& a = keys_[i - 1];
      const GradientKey& b = keys_[i];
      const float span = b.time - a.time;
      return span <= 0.0f ? b.color : glm::mix(a.color, b.color, (t - a.time) / span);
    }
  }
  // A NaN t fails each comparison above and ends up here with the last colour.
  return keys_.back().color;
}

// Times and colours are compared exactly, with no tolerance.
bool Gradient::operator==(const Gradient& other) const {
  if (keys_.size() != other.keys_.size()) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].time != other.keys_[i].time || keys_[i].color != other.keys_[i].color) return false;
  }
  return true;
}

void ValueCodec<Gradient>::Read(const nlohmann::json& j, Gradient& out, ReadContext& ctx) {
  if (!j.is_array() || j.empty()) ctx.Fail("expected an array of colours or of {\"time\": t, \"color\": [..]}, got " + j.dump());
  std::vector<GradientKey> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    GradientKey k;
    if (j[i].is_object()) {
      if (!j[i].contains("time") || !j[i]["time"].is_number() || !j[i].contains("color")) {
        ctx.Fail("gradient key " + std::to_string(i) + ": expected {\"time\": t, \"color\": [..]}");
      }
      k.time = j[i]["time"].get<float>();
      ValueCodec<glm::vec4>::Read(j[i]["color"], k.color, ctx);
    } else {
      // Plain colours are spread evenly by position: three get the times 0, 0.5 and 1. A single
      // one gets 0, which avoids dividing 0 by 0.
      k.time = j.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(j.size() - 1);
      ValueCodec<glm::vec4>::Read(j[i], k.color, ctx);
    }
    keys.push_back(k);
  }
  out.SetKeys(std::move(keys));
}

// Writes the form with explicit times even for keys read as plain colours, so uneven spacing
// survives being read back.
nlohmann::json ValueCodec<Gradient>::Write(const Gradient& g) {
  nlohmann::json a = nlohmann::json::array();
  for (const GradientKey& k : g.keys()) a.push_back({{"time", k.time}, {"color", ValueCodec<glm::vec4>::Write(k.color)}});
  return a;
}

}  // namespace platform
