#pragma once
// A colour ramp: colour keys at times 0..1, blended linearly, evaluated at any time.
// In data: an array of colours spread evenly, or [{"time": t, "color": [r, g, b, a]}, ...].
#include <vector>

#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"

namespace platform {

struct GradientKey {
  float time = 0.0f;
  glm::vec4 color{1.0f};
};

class Gradient {
 public:
  Gradient() = default;
  explicit Gradient(std::vector<GradientKey> keys);
  Gradient(const glm::vec4& start, const glm::vec4& end);

  glm::vec4 Evaluate(float t) const;
  const std::vector<GradientKey>& keys() const { return keys_; }
  void SetKeys(std::vector<GradientKey> keys);
  bool operator==(const Gradient& other) const;

 private:
  std::vector<GradientKey> keys_{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f)}};
};

template <>
struct ValueCodec<Gradient> {
  static const char* Kind() { return "colour gradient"; }
  static void Read(const nlohmann::json& j, Gradient& out, ReadContext& ctx);
  static nlohmann::json Write(const Gradient& g);
};

}  // namespace platform
