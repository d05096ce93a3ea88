#pragma once
// Steers a character along a route the way a player would: the on-screen stick in use pushed
// toward the next point (as seen through the main camera), the jump key pressed at the marks,
// the stick let go while waiting. Each frame it also records how close the watched objects came
// to the character. When a point is not reached in time, or the character is moved away all at
// once (a respawn), it stops and reports where; when the game takes the character over (its
// body made kinematic), it stops as held.
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/runner/route/Route.h"
#include "platform/scene/Ref.h"

namespace platform {

class Engine;
class GameObject;

class RouteFollower : public EngineSystem {
 public:
  // Held: the character's body was made kinematic before the last point (the game took it over).
  enum class State { Idle, Following, Waiting, Done, Stuck, Held };

  explicit RouteFollower(Engine& engine) : engine_(engine) {}

  // Follows `route` from its first point; a route being followed is dropped. `name` labels it
  // in the log and the dump.
  void Start(Route route, std::string name);
  void BeforeFrame(Engine& engine) override;

  State state() const { return state_; }
  // The dump's "route" section: state, progress, where it got stuck, the closest approaches.
  nlohmann::json Report() const;

 private:
  struct Closest {
    std::string ref;
    bool seen = false;
    float distance = 0.0f;
    double time = 0.0;
    int point = 0;
    glm::vec3 position{0.0f};
  };

  GameObject* Character();
  bool FollowLeg(const glm::vec3& p, const glm::vec3& v);
  void Jumps(const glm::vec3& v);
  bool WaitOver();
  void BeginLeg(std::size_t index);
  void Arrive(const glm::vec3& p);
  glm::vec3 Target(const RoutePoint& point) const;
  void Steer(const glm::vec3& worldVelocity);
  void PressJump();
  void Watch(const glm::vec3& p);
  void Stop(State state);
  void Stuck(const std::string& why, const glm::vec3& p);
  GameObject* Lookup(const std::string& path) const;
  double now() const;
  double gameTime() const;

  Engine& engine_;
  Route route_;
  std::string name_;
  State state_ = State::Idle;
  Ref<GameObject> character_;
  std::size_t index_ = 0;
  double startedAt_ = 0.0;  // game time
  double legStart_ = 0.0;
  double waitStart_ = 0.0;
  glm::vec3 waitedLast_{0.0f};  // where the object waited for was a frame ago
  bool waitedSeen_ = false;
  double lastJumpAt_ = 0.0;
  bool legJumped_ = false;      // the current leg's jump has been pressed
  int jumpsPending_ = 0;        // presses of a double or triple jump still to come
  bool airborne_ = false;       // the character has left the ground since the last jump
  double settledSince_ = -1.0;  // game time since when it has moved slowly up or down
  bool legDirectionSet_ = false;
  glm::vec3 legDirection_{0.0f};  // from the character to the point, as the leg began
  bool havePrevious_ = false;
  glm::vec3 previous_{0.0f};
  glm::vec3 position_{0.0f};
  std::vector<double> reached_;
  std::vector<Closest> closest_;
  nlohmann::json stuck_;
};

}  // namespace platform
