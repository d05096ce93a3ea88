#include "platform/runner/route/RouteFollower.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace platform {
namespace {

using nlohmann::json;

// A character moved further than this in one frame was put somewhere (a respawn), not steered.
constexpr float kJumpedAway = 10.0f;
// Slower than this vertically, the character stands (or rides) rather than rises or falls.
constexpr float kSettledSpeed = 1.0f;
// ... for this long (the top of a jump is slower than that for some 30 ms).
constexpr double kSettledFor = 0.08;
// Faster than this, it has left the ground.
constexpr float kAirborneSpeed = 2.0f;
// A further press of a double jump comes no sooner than this after the one before.
constexpr double kSecondJumpDelay = 0.1;
// A point passed through counts from this far below its height.
constexpr float kPassBelow = 0.5f;
// How long a route waits for its character to come into being.
constexpr double kCharacterGrace = 3.0;

json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

std::string Format(const glm::vec3& v) {
  // Hundredths, with no "-0.00" for a value that rounds to nothing.
  const auto r = [](float f) { return std::abs(f) < 0.005f ? 0.0 : static_cast<double>(f); };
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", r(v.x), r(v.y), r(v.z));
  return buf;
}

glm::vec3 Flat(const glm::vec3& v) {
  const glm::vec3 f(v.x, 0.0f, v.z);
  const float l = glm::length(f);
  return l > 1e-5f ? f / l : glm::vec3(0.0f);
}

// Distance from a world point to the collider's shape as the object stands now.
float DistanceTo(const Collider& c, const glm::vec3& p) {
  const Transform& t = c.gameObject().transform();
  const ColliderShape s = c.shape();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const float widest = std::max({scale.x, scale.y, scale.z});
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const glm::vec3 local = t.InverseTransformPoint(p) - c.center;
      const glm::vec3 half = s.size * 0.5f;
      const glm::vec3 inside = glm::clamp(local, -half, half);
      return glm::length(p - t.TransformPoint(c.center + inside));
    }
    case ColliderShape::Kind::Sphere:
      return std::max(0.0f, glm::length(p - t.TransformPoint(c.center)) - s.radius * widest);
    case ColliderShape::Kind::Capsule: {
      const float reach = std::max(0.0f, s.height * 0.5f - s.radius);
      const glm::vec3 a = t.TransformPoint(c.center - glm::vec3(0, reach, 0));
      const glm::vec3 b = t.TransformPoint(c.center + glm::vec3(0, reach, 0));
      const glm::vec3 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float k = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      return std::max(0.0f, glm::length(p - (a + ab * k)) - s.radius * std::max(scale.x, scale.z));
    }
  }
  return glm::length(p - t.position());
}

// The closest of the colliders of the object and its children (below 0 when there are none).
float ClosestCollider(const GameObject& o, const glm::vec3& p) {
  float best = -1.0f;
  for (const Collider* c : o.GetComponents<Collider>()) {
    if (!c->enabled()) continue;
    const float d = DistanceTo(*c, p);
    if (best < 0.0f || d < best) best = d;
  }
  for (const Transform* child : o.transform().children()) {
    const float d = ClosestCollider(child->gameObject(), p);
    if (d >= 0.0f && (best < 0.0f || d < best)) best = d;
  }
  return best;
}

// How close the object comes to a world point: its shape's, or its position when it has none.
float DistanceTo(const GameObject& o, const glm::vec3& p) {
  const float d = ClosestCollider(o, p);
  return d < 0.0f ? glm::length(p - o.transform().position()) : d;
}

const char* StateName(RouteFollower::State s) {
  switch (s) {
    case RouteFollower::State::Idle: return "idle";
    case RouteFollower::State::Following: return "following";
    case RouteFollower::State::Waiting: return "waiting";
    case RouteFollower::State::Done: return "done";
    case RouteFollower::State::Stuck: return "stuck";
    case RouteFollower::State::Held: return "held";
  }
  return "idle";
}

}  // namespace

double RouteFollower::now() const { return engine_.time().realtimeSinceStartup; }
double RouteFollower::gameTime() const { return engine_.time().time; }

void RouteFollower::Start(Route route, std::string name) {
  route_ = std::move(route);
  name_ = std::move(name);
  state_ = State::Following;
  character_.Reset();
  havePrevious_ = false;
  reached_.clear();
  stuck_ = nullptr;
  closest_.clear();
  for (const auto& ref : route_.watch) closest_.push_back({ref});
  startedAt_ = gameTime();
  jumpsPending_ = 0;
  airborne_ = false;
  BeginLeg(0);
  Log::Info("Route " + name_ + ": " + std::to_string(route_.points.size()) + " points");
}

// A path from the scene roots, or else the first object of that name (a character riding a
// platform has the platform's path in front of its own).
GameObject* RouteFollower::Lookup(const std::string& path) const {
  if (GameObject* o = engine_.FindByPath(path)) return o;
  return engine_.Find(path);
}

GameObject* RouteFollower::Character() {
  if (GameObject* c = character_.get(); c && !c->destroyPending()) return c;
  GameObject* c = Lookup(route_.character);
  character_.Reset(c);
  return c;
}

void RouteFollower::BeforeFrame(Engine&) {
  if (state_ != State::Following && state_ != State::Waiting) return;
  GameObject* c = Character();
  if (!c) {
    if (gameTime() - startedAt_ > kCharacterGrace) Stuck("no object '" + route_.character + "' to steer", position_);
    return;
  }
  const glm::vec3 p = c->transform().position();
  glm::vec3 v(0.0f);
  position_ = p;
  if (const Rigidbody* body = c->GetComponent<Rigidbody>()) {
    if (body->isKinematic) {
      // Nothing a stick does moves it any more: the game has taken the character over (the
      // end of a run, say), and the rest of the route has nothing to steer.
      Log::Info("Route " + name_ + ": the character is held at " + Format(p) + " before point " +
                std::to_string(index_));
      return Stop(State::Held);
    }
    v = body->velocity;
  } else if (havePrevious_ && engine_.time().deltaTime > 0.0f) {
    v = (p - previous_) / static_cast<float>(engine_.time().deltaTime);
  }
  if (havePrevious_ && glm::length(p - previous_) > kJumpedAway) {
    Stuck("the character was moved from " + Format(previous_) + " to " + Format(p) + " in one frame (a respawn?)", p);
    return;
  }
  previous_ = p;
  havePrevious_ = true;
  Watch(p);
  if (state_ == State::Waiting) {
    Jumps(v);
    if (!WaitOver()) {
      Steer(glm::vec3(0.0f));
      return;
    }
    if (index_ + 1 >= route_.points.size()) return Stop(State::Done);
    state_ = State::Following;
    BeginLeg(index_ + 1);
  }
  // Points reached on the way (passed through, or already where the character stands) lead
  // straight on to the next leg in the same frame.
  while (state_ == State::Following && FollowLeg(p, v)) {
  }
}

void RouteFollower::BeginLeg(std::size_t index) {
  index_ = index;
  legStart_ = gameTime();
  legJumped_ = false;
  legDirectionSet_ = false;
}

glm::vec3 RouteFollower::Target(const RoutePoint& point) const {
  if (point.on.empty()) return point.to;
  const GameObject* o = Lookup(point.on);
  return o ? o->transform().position() + point.to : point.to;
}

// One frame of the leg toward the current point; true when the point was reached and the
// next leg has begun.
bool RouteFollower::FollowLeg(const glm::vec3& p, const glm::vec3& v) {
  const RoutePoint& point = route_.points[index_];
  if (!point.on.empty() && !Lookup(point.on)) {
    Stuck("no object '" + point.on + "' to follow", p);
    return false;
  }
  if (point.jumps > 0 && !legJumped_) {
    legJumped_ = true;
    airborne_ = false;
    jumpsPending_ = point.jumps - 1;
    lastJumpAt_ = gameTime();
    PressJump();
  }
  Jumps(v);
  const glm::vec3 target = Target(point);
  glm::vec3 toTarget = target - p;
  toTarget.y = 0.0f;
  const float distance = glm::length(toTarget);
  if (!legDirectionSet_) {
    legDirectionSet_ = true;
    legDirection_ = toTarget;
  }
  // A point passed through asks for at least its height (a climb), one to stand at for about it.
  const bool atHeight = point.pass ? p.y >= target.y - kPassBelow : std::abs(p.y - target.y) <= route_.height;
  const bool close = distance <= point.within.value_or(route_.within);
  // A point passed through counts once the character is level with it and beside it or beyond
  // it (a fast leg may step over the circle between two frames); any other point once the
  // character stands there, after the jumps of its leg.
  const bool beyond = glm::dot(toTarget, legDirection_) <= 0.0f;
  // Standing: slow vertically for a while, which the top of a jump never is for long.
  if (std::abs(v.y) >= kSettledSpeed) settledSince_ = -1.0;
  else if (settledSince_ < 0.0) settledSince_ = gameTime();
  const bool settled = settledSince_ >= 0.0 && gameTime() - settledSince_ >= kSettledFor && jumpsPending_ == 0 &&
                       (!legJumped_ || airborne_);
  if (atHeight && (point.pass ? (close || beyond) && jumpsPending_ == 0 : close && settled)) {
    Arrive(p);
    return state_ == State::Following;
  }
  if (gameTime() - legStart_ > point.timeout.value_or(route_.timeout)) {
    Stuck("point " + std::to_string(index_) + " " + Format(target) + " not reached in " +
              std::to_string(static_cast<int>(point.timeout.value_or(route_.timeout))) + " s",
          p);
    return false;
  }
  // Closing in slows down; so does a point passed through while the character still climbs to
  // it, so that it rises beside the point instead of running past underneath.
  float speed = point.speed.value_or(route_.speed);
  if (!point.pass || !atHeight) speed = std::min(speed, route_.approach * distance);
  Steer(distance > 1e-4f ? toTarget / distance * speed : glm::vec3(0.0f));
  return false;
}

// Each further press of a double (or triple) jump comes near the top of the one before, once
// the character has left the ground.
void RouteFollower::Jumps(const glm::vec3& v) {
  if (std::abs(v.y) > kAirborneSpeed) airborne_ = true;
  if (jumpsPending_ > 0 && airborne_ && gameTime() - lastJumpAt_ >= kSecondJumpDelay && v.y <= route_.secondJumpAt) {
    --jumpsPending_;
    lastJumpAt_ = gameTime();
    PressJump();
  }
}

void RouteFollower::Arrive(const glm::vec3& p) {
  reached_.push_back(now());
  const RoutePoint& point = route_.points[index_];
  if (!point.press.empty()) engine_.System<InputSystem>().SimulateKeyPress(point.press);
  if (point.wait) {
    state_ = State::Waiting;
    waitStart_ = gameTime();
    waitedSeen_ = false;
    Steer(glm::vec3(0.0f));
    return;
  }
  if (index_ + 1 >= route_.points.size()) {
    Log::Info("Route " + name_ + ": done at " + Format(p));
    return Stop(State::Done);
  }
  BeginLeg(index_ + 1);
}

bool RouteFollower::WaitOver() {
  const RouteWait& w = *route_.points[index_].wait;
  if (w.ref.empty()) return gameTime() - waitStart_ >= w.seconds;
  const GameObject* o = Lookup(w.ref);
  if (!o) return false;
  const glm::vec3 at = o->transform().position();
  const glm::vec3 moved = at - std::exchange(waitedLast_, at);
  const bool heading = !w.toward || (waitedSeen_ && glm::dot(moved, *w.toward) > 0.0f);
  waitedSeen_ = true;
  return heading && glm::length(at - w.near) <= w.within;
}

// The stick that moves the character at `worldVelocity` (horizontal) as the main camera sees
// it: up is the camera's forward along the ground, right its right.
void RouteFollower::Steer(const glm::vec3& worldVelocity) {
  Joystick* stick = Joystick::InUse(engine_);
  if (!stick) return;
  const float speed = glm::length(worldVelocity);
  if (speed <= 0.0f) {
    stick->SetScriptedInput(glm::vec2(0.0f));
    return;
  }
  glm::vec3 forward(0, 0, 1), right(1, 0, 0);
  if (const GameObject* cam = engine_.FindWithTag("MainCamera")) {
    forward = Flat(cam->transform().forward());
    right = Flat(cam->transform().right());
  }
  const glm::vec3 dir = worldVelocity / speed;
  glm::vec2 raw(glm::dot(dir, right), glm::dot(dir, forward));
  const float size = route_.stick.sumOfAxes ? std::abs(raw.x) + std::abs(raw.y) : glm::length(raw);
  if (size <= 1e-5f) return stick->SetScriptedInput(glm::vec2(0.0f));
  stick->SetScriptedInput(raw / size * route_.stick.SizeFor(speed));
}

void RouteFollower::PressJump() { engine_.System<InputSystem>().SimulateKeyPress(route_.jumpKey); }

void RouteFollower::Watch(const glm::vec3& p) {
  for (Closest& c : closest_) {
    const GameObject* o = Lookup(c.ref);
    if (!o) continue;
    const float d = DistanceTo(*o, p);
    if (!c.seen || d < c.distance) {
      c = {c.ref, true, d, now(), static_cast<int>(index_), p};
    }
  }
}

void RouteFollower::Stop(State state) {
  state_ = state;
  if (Joystick* stick = Joystick::InUse(engine_)) stick->SetScriptedInput(glm::vec2(0.0f));
}

void RouteFollower::Stuck(const std::string& why, const glm::vec3& p) {
  const RoutePoint& point = route_.points[index_];
  stuck_ = {{"point", index_}, {"to", Vec(Target(point))}, {"position", Vec(p)}, {"time", now()}, {"why", why}};
  if (!point.note.empty()) stuck_["note"] = point.note;
  Log::Error("Route " + name_ + " stuck at point " + std::to_string(index_) +
             (point.note.empty() ? "" : " (" + point.note + ")") + ": " + why + "; the character is at " + Format(p));
  Stop(State::Stuck);
}

json RouteFollower::Report() const {
  json closest = json::object();
  for (const Closest& c : closest_) {
    closest[c.ref] = c.seen ? json{{"distance", c.distance}, {"time", c.time}, {"point", c.point},
                                   {"position", Vec(c.position)}}
                            : json(nullptr);
  }
  return {{"name", name_},        {"state", StateName(state_)}, {"point", index_},
          {"points", route_.points.size()}, {"position", Vec(position_)}, {"reached", reached_},
          {"stuck", stuck_},      {"closest", closest}};
}

}  // namespace platform
