/*
 * Turns key and controller steps into presses of the map's buttons and selections on
 * WorldMapManager, and keeps a ring round the node in focus. OnFrame offers a step first to an
 * open window, then to the panel or the back button, and lastly to Step, which selects a node. The
 * position is not stored here: CurrentSlot derives it from the manager's selection, so taps and
 * keys move from the same place. OnAfterFrame reads that position again and draws the ring if
 * keysInUse_ is set.
 */
#include "menus/MapNavigation.h"

#include <algorithm>

#include "menus/WorldMapManager.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"

namespace game {
namespace {

// The screen rectangle round an object's meshes and its children's, as the main camera sees
// them; false when there is none, or part of it lies behind the camera.
bool ScreenRectOf(const platform::GameObject& object, platform::Rect& out) {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  bool any = false;
  bool inFront = true;
  auto add = [&](const platform::GameObject& o) {
    const platform::MeshFilter* filter = o.GetComponent<platform::MeshFilter>();
    if (!filter || !filter->mesh) return;
    const glm::vec3 lo = filter->mesh->boundsMin(), hi = filter->mesh->boundsMax();
    const glm::mat4 toWorld = o.transform().localToWorldMatrix();
    // Each bit of corner picks one axis: corner 5 (binary 101) is hi.x, lo.y, hi.z. All eight are
    // projected because under rotation and perspective the two extreme corners alone need not
    // bound the box on screen.
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
      const glm::vec3 p = camera->WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
      inFront = inFront && p.z > 0.0f;
      const glm::vec2 q(p);
      // The first corner replaces whatever out held, so the caller need not initialise it.
      out.min = any ? glm::min(out.min, q) : q;
      out.max = any ? glm::max(out.max, q) : q;
      any = true;
    }
  };
  add(object);
  // Goes one level down: meshes of grandchildren do not widen the rectangle.
  for (const platform::Transform* child : object.transform().children()) add(child->gameObject());
  return any && inFront;
}

}  // namespace

int MapNavigation::CurrentSlot() const {
  const WorldMapManager& m = *map;
  // SlotOf gives -1 for a null or foreign object, which lets the search fall through to the next
  // candidate. The final fallback is not checked against the list, so Step clamps it and NodeAt
  // tests it.
  if (const int open = m.SlotOf(m.levelSelected.get()); open >= 0) return open;
  if (const int last = m.SlotOf(m.lastLevelSelected.get()); last >= 0) return last;
  return m.nextLevelToPlay;
}

bool MapNavigation::WindowOpen() const {
  for (const platform::Ref<platform::Button>& close : closeButtons) {
    if (const platform::Button* b = close.get(); b && b->AcceptsPointer()) return true;
  }
  return false;
}

const platform::GameObject* MapNavigation::NodeAt(int slot) const {
  const WorldMapManager& m = *map;
  if (slot < 0 || slot >= static_cast<int>(m.levelsObj.size())) return nullptr;
  return m.levelsObj[static_cast<std::size_t>(slot)].get();
}

void MapNavigation::OnFrame() {
  // Runs before the poll, so a key step in the same frame as a pointer press still leaves the keys
  // in use.
  if (platform::Input::system().anyPointerDown()) keysInUse_ = false;
  const platform::NavigationStep step = input_.Poll(platform::Input::system(), platform::Time::unscaledDeltaTime());
  if (!step.any()) return;
  keysInUse_ = true;
  for (const platform::Ref<platform::Button>& close : closeButtons) {
    if (platform::Button* b = close.get(); b && b->AcceptsPointer()) {
      // Confirm closes the window just as cancel does; a move is swallowed by the return.
      if (step.cancel || step.confirm) b->Click();
      return;
    }
  }
  WorldMapManager& m = *map;
  const bool open = m.levelSelected.get() != nullptr;
  if (step.cancel) {
    if (open) {
      m.SelectLevel(m.levelSelected.get(), false);
    } else {
      backButton->Click();
    }
  } else if (step.confirm) {
    if (open) {
      startButton->Click();
    } else {
      // Selects the current slot without moving, which opens its panel.
      Step(0);
    }
  } else if (step.move.x != 0 || step.move.y != 0) {
    // The path runs to the right and into the distance: right and up lead on.
    Step(open ? (step.move.x + step.move.y > 0 ? 1 : -1) : 0);
  }
}

void MapNavigation::Step(int by) {
  WorldMapManager& m = *map;
  if (m.levelsObj.empty()) return;
  const int last = static_cast<int>(m.levelsObj.size()) - 1;
  // At either end the same node is selected again: with 25 nodes, slot 24 plus 1 stays 24.
  const int slot = std::clamp(CurrentSlot() + by, 0, last);
  m.SelectLevel(m.levelsObj[static_cast<std::size_t>(slot)].get(), true);
}

// After every frame's work: the camera glides towards a chosen node, and the ring goes with it.
void MapNavigation::OnAfterFrame() {
  platform::UIRect* ring = focusRing.get();
  if (!ring) return;
  const platform::GameObject* node = keysInUse_ && !WindowOpen() ? NodeAt(CurrentSlot()) : nullptr;
  platform::Rect onScreen;
  const bool show = node && ScreenRectOf(*node, onScreen);
  // Touches the active state only when it changes.
  if (ring->gameObject().activeSelf() != show) ring->gameObject().SetActive(show);
  if (show) ring->Frame(onScreen, ringPadding);
}

PLATFORM_REGISTER_COMPONENT(MapNavigation) {
  type.Field("map", &MapNavigation::map)
      .Field("startButton", &MapNavigation::startButton)
      .Field("backButton", &MapNavigation::backButton)
      .Field("closeButtons", &MapNavigation::closeButtons)
      .Field("focusRing", &MapNavigation::focusRing)
      .Field("ringPadding", &MapNavigation::ringPadding);
}

}  // namespace game
