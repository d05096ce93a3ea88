/*
 * Audits a built course for open ground beneath it, and applies only to courses holding an
 * Avalanche. PartsOf sorts the colliders into what can be stood on and what kills; Audit keeps the
 * deadly volumes at a useful height and flattens them to x/z rectangles. Uncovered then searches
 * the widened footprint of the course for a point outside all of them. One such point yields one
 * issue, none yields an empty list.
 */
#include "water/KillFloorCheck.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "run/OutOfBounds.h"
#include "water/Avalanche.h"
#include "water/Water.h"
#include "water/Waterfall.h"

namespace game {

namespace {

// The initializer does the registering during static initialization; the constant merely gives the
// lambda something to initialize.
const bool kRegistered = [] {
  platform::AddDataAudit("courses", &KillFloorCheck::Audit);
  return true;
}();

bool Deadly(const platform::GameObject& o) { return o.GetComponent<Water>() || o.GetComponent<Waterfall>(); }
// A body moved by the simulation may leave the place it was built at, so its collider counts
// neither as footing nor as cover. Kinematic bodies and colliders without a body do count.
bool MovedByPhysics(const platform::Collider& c) {
  const platform::Rigidbody* body = c.attachedRigidbody();
  return body && !body->isKinematic;
}

KillFloorCheck::Area Across(const platform::Bounds& b, float margin) {
  return {b.min.x - margin, b.max.x + margin, b.min.z - margin, b.max.z + margin};
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  return text;
}

// What the course stands on, and its deadly volumes, as built.
struct CourseParts {
  platform::Bounds standing;
  std::vector<platform::Bounds> deadly;
};

CourseParts PartsOf(const platform::BuiltObjects& built) {
  CourseParts parts;
  for (const auto& object : built.all) {
    for (const platform::Collider* c : object->GetComponents<platform::Collider>()) {
      if (!c->enabled() || MovedByPhysics(*c)) continue;
      // Deadliness is tested before the trigger flag, so a solid waterfall becomes cover and never
      // widens the footing. Harmless triggers fall through both branches.
      if (Deadly(*object)) {
        parts.deadly.push_back(c->worldBounds());
      } else if (!c->isTrigger) {
        parts.standing.Encapsulate(c->worldBounds());
      }
    }
  }
  return parts;
}

}  // namespace

std::vector<platform::DataIssue> KillFloorCheck::Audit(const std::filesystem::path& file,
                                                       const platform::BuiltObjects& built) {
  const bool sendsWaterAway = std::any_of(built.all.begin(), built.all.end(), [](const auto& o) {
    return o->template GetComponent<Avalanche>() != nullptr;
  });
  if (!sendsWaterAway || built.roots.empty()) return {};
  const CourseParts parts = PartsOf(built);
  // Without footing there is no lowest platform to measure from, so the course passes with no
  // issue.
  if (parts.standing.empty()) return {};
  // A deadly volume closes the underside where it reaches below the lowest platform and is met
  // before the fall-out rule takes the character.
  const float floor = parts.standing.min.y;
  std::vector<Area> covers;
  for (const platform::Bounds& d : parts.deadly) {
    // Were the fall depth 30 and the floor at 10, a volume from 5 to 8 would count. One starting
    // at 12 lies too high, and one topping out at -25 too low.
    if (d.min.y <= floor && d.max.y >= floor - OutOfBounds::kFallDepth) covers.push_back(Across(d, 0.0f));
  }
  const std::optional<glm::vec2> gap = Uncovered(Across(parts.standing, OutOfBounds::kSideMargin), covers);
  if (!gap) return {};
  return {{file.string(), built.roots.front()->name, "",
           "the course sends the water away and nothing deadly lies under it at x " + Number(gap->x) + ", z " +
               Number(gap->y) +
               ": a character that walks off there has nothing to catch it until it is out of bounds; put " +
               "water or a waterfall under the course out to " + Number(OutOfBounds::kSideMargin) +
               " units past its platforms"}};
}

std::optional<glm::vec2> KillFloorCheck::Uncovered(const Area& area, const std::vector<Area>& covers) {
  // Cut the area along every edge of a cover inside it: each cell is then under a cover whole or
  // not at all, and its centre tells which.
  std::vector<float> xs{area.x0, area.x1};
  std::vector<float> zs{area.z0, area.z1};
  for (const Area& c : covers) {
    for (const float x : {c.x0, c.x1}) {
      if (x > area.x0 && x < area.x1) xs.push_back(x);
    }
    for (const float z : {c.z0, c.z1}) {
      if (z > area.z0 && z < area.z1) zs.push_back(z);
    }
  }
  for (std::vector<float>* cuts : {&xs, &zs}) {
    // `unique` removes only neighbouring equals, so the sort must come first. Covers sharing an
    // edge would otherwise leave cells of no width.
    std::sort(cuts->begin(), cuts->end());
    cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
  }
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
      const glm::vec2 centre{(xs[i] + xs[i + 1]) / 2.0f, (zs[j] + zs[j + 1]) / 2.0f};
      // The first open cell ends the search, so a course with several gaps names just one. With no
      // covers this is the centre of the whole area.
      if (std::none_of(covers.begin(), covers.end(), [&](const Area& c) { return c.Holds(centre); })) return centre;
    }
  }
  return std::nullopt;
}

}  // namespace game
