#include "mechanisms/CannonShoot.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/data/Prefab.h"
#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// The time from one shot to the next is the wait and the aim together.
std::vector<std::string> CannonShoot::SetupProblems() const {
  if (auto problem = SpawnIntervalProblem("waitTime + 0.12 s of aim", waitTime + kAimTime)) return {*problem};
  return {};
}

void CannonShoot::OnStart() {
  anim.Reset(&gameObject().RequireComponent<platform::Animator>());
  StartRoutine(Shoot());
}

// One shot every `waitTime` + 0.12 s, the first `startWaitTime` + `waitTime` + 0.12 s in.
platform::Routine CannonShoot::Shoot() {
  co_await platform::Wait{startWaitTime};
  co_await platform::Wait{waitTime};
  for (;;) {
    anim->Play(kShotState);
    co_await platform::Wait{kAimTime};
    part->Clear();
    part->Play();
    Fire();
    co_await platform::Wait{waitTime};
  }
}

// The bullet is a top-level object of its own: turning or removing the cannon leaves it flying.
void CannonShoot::Fire() {
  if (!bulletPrefab) throw std::logic_error("CannonShoot on " + gameObject().path() + " has no bulletPrefab");
  platform::Engine& engine = platform::Engine::Current();
  platform::GameObject* bullet =
      engine.Instantiate(*bulletPrefab, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!bullet) return;
  bullets_.Add(*bullet);
  // Its end is set first: a template without a body still leaves no bullet behind for good.
  engine.Destroy(bullet, destroyTime);
  bullet->RequireComponent<platform::Rigidbody>().velocity = transform().right() * bulletSpeed * -kSpeedScale;
}

PLATFORM_REGISTER_COMPONENT(CannonShoot) {
  type.Field("bulletSpeed", &CannonShoot::bulletSpeed).Min(0)
      .Field("destroyTime", &CannonShoot::destroyTime).Min(0)
      .Field("part", &CannonShoot::part)
      .Field("bulletPrefab", &CannonShoot::bulletPrefab)
      .Field("waitTime", &CannonShoot::waitTime).Min(0)
      .Field("startWaitTime", &CannonShoot::startWaitTime).Min(0)
      .Field("anim", &CannonShoot::anim);
}

}  // namespace game
