/*
 * Works out how a canvas maps to the screen and which UI elements lie under a screen point. Size,
 * ScaleFactor and ScreenToCanvasPoint build on ScreenArea for screen canvases, while a world
 * canvas is hit through its transform and the ray function kept in WorldRay. RaycastAll takes the
 * canvases from All, orders them back to front, turns the screen point into each canvas's own
 * units and lets Collect gather hits in drawing order, then reverses the list.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGroupAlpha.h"
#include "platform/ui/UIRect.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Canvas) {
  type.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("matchShorterSide", &Canvas::matchShorterSide);
}

// The settings are read once, as the first canvas comes up; layout then only looks them up.
void Canvas::OnCreate() { gameObject().engine()->System<SafeArea>(); }

Rect Canvas::ScreenArea(glm::vec2 screenSize) const {
  // A canvas not yet in a scene lays out on the whole screen.
  const bool inScene = renderMode == RenderMode::Screen && hasObject() && gameObject().engine();
  const SafeArea* safe = inScene ? gameObject().engine()->FindSystem<SafeArea>() : nullptr;
  return safe ? safe->SafeRect(screenSize) : Rect{{0.0f, 0.0f}, screenSize};
}

glm::vec2 Canvas::ScreenOrigin(glm::vec2 screenSize) const { return ScreenArea(screenSize).min; }

float Canvas::ScaleFactor(glm::vec2 fullScreen) const {
  if (renderMode == RenderMode::World) return 1.0f;
  // The reference layout fits the safe area as it would a screen of that size.
  const glm::vec2 screenSize = ScreenArea(fullScreen).size();
  // Keeps zero and negative sizes away from the divisions and log2 below, for instance while the
  // window has no area.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
    return 1.0f;
  }
  if (matchShorterSide) {
    // A 1080x1920 portrait area against a 1920x1080 reference gives 1080 / 1080 = 1, the same as
    // in landscape.
    return std::min(screenSize.x, screenSize.y) / std::min(referenceResolution.x, referenceResolution.y);
  }
  // A 3840x1080 area against 1920x1080 gives w = 1 and h = 0; with a match of 0.5 the result is
  // 2^0.5, about 1.41, where a plain average of the ratios would give 1.5.
  const float w = std::log2(screenSize.x / referenceResolution.x);
  const float h = std::log2(screenSize.y / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(w + (h - w) * m);
}

float Canvas::ScaleFactor() const { return ScaleFactor(ScreenSize(*gameObject().engine())); }

glm::vec2 Canvas::Size(glm::vec2 screenSize) const {
  if (renderMode == RenderMode::Screen) return ScreenArea(screenSize).size() / ScaleFactor(screenSize);
  const UIRect* r = GetComponent<UIRect>();
  return r ? r->sizeDelta : glm::vec2(100.0f);
}

glm::vec2 Canvas::ScreenSize(const Engine& engine) {
  return {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
}

std::vector<Canvas*> Canvas::All(Engine& engine) {
  std::vector<Canvas*> out;
  All(engine, out);
  return out;
}

void Canvas::All(Engine& engine, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : engine.Enabled<Canvas>()) {
    const GameObject& o = c->gameObject();
    if (o.destroyPending()) continue;
    // A canvas inside another canvas is drawn as part of that one.
    const Transform* parent = o.transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  // Equal orders keep the scene's order (a plain sort: a stable one would allocate).
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return std::make_pair(a->gameObject().serial(), a->serial()) < std::make_pair(b->gameObject().serial(), b->serial());
  });
}

namespace {

Canvas::ScreenRay& WorldRay() {
  // A local static is built on first use, so SetScreenRay works even during static initialisation;
  // the one function is shared by all engines and is empty until set.
  static Canvas::ScreenRay ray;
  return ray;
}

bool TakesRays(const GameObject& o) {
  if (const Image* i = o.GetComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
  if (const Text* t = o.GetComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
  return false;
}

// Depth first in drawing order; later elements draw over earlier ones.
void Collect(GameObject& o, glm::vec2 screen, glm::vec2 point, bool interactable, std::vector<UIRect*>& hits) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    // interactable is this call's own copy, so a group's refusal reaches its object and everything
    // below but not its siblings. For a CanvasGroup the refusal comes from blocksRaycasts, not
    // from its interactable flag.
    if (auto* g = dynamic_cast<const UIGroupAlpha*>(c.get()); g && c->enabled()) {
      interactable = interactable && g->GroupInteractable();
    }
  }
  UIRect* r = o.GetComponent<UIRect>();
  if (r && interactable && TakesRays(o) && r->CanvasRect(screen).Contains(point)) hits.push_back(r);
  // Children are tested even when the point misses this element, since they may reach outside its
  // rectangle.
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), screen, point, interactable, hits);
}

}  // namespace

void Canvas::SetScreenRay(ScreenRay ray) { WorldRay() = std::move(ray); }

bool Canvas::ScreenToCanvasPoint(glm::vec2 screenPoint, glm::vec2& canvasPoint) const {
  const Engine& engine = *gameObject().engine();
  if (renderMode == RenderMode::Screen) {
    const glm::vec2 screen = ScreenSize(engine);
    canvasPoint = (screenPoint - ScreenOrigin(screen)) / ScaleFactor(screen);
    return true;
  }
  glm::vec3 origin, direction;
  if (!WorldRay() || !WorldRay()(engine, screenPoint, origin, direction)) return false;
  // Into the canvas's own space, where it lies in the plane z = 0.
  const glm::mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
  const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
  // The zero w keeps the canvas's position out of the direction; only rotation and scale apply.
  const glm::vec3 d = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
  if (std::abs(d.z) < 1e-8f) return false;
  // With o.z = -10 and d.z = 2 the ray meets the plane at t = 5; a negative t means the plane lies
  // behind the ray's start.
  const float t = -o.z / d.z;
  if (t < 0.0f) return false;
  canvasPoint = glm::vec2(o + d * t);
  return true;
}

std::vector<UIRect*> Canvas::RaycastAll(Engine& engine, glm::vec2 screenPoint) {
  const glm::vec2 screen = ScreenSize(engine);
  std::vector<Canvas*> canvases = All(engine);
  // World canvases draw first, the farthest first; screen canvases over them by sorting order.
  glm::vec3 origin(0.0f), direction(0.0f);
  const bool ray = WorldRay() && WorldRay()(engine, screenPoint, origin, direction);
  // Distances 20 and 5 become -20 and -5, so the farther canvas sorts first, and infinity puts
  // screen canvases last. Without a ray all world canvases tie at 0.
  auto depth = [&](const Canvas* c) {
    return c->renderMode == RenderMode::World ? (ray ? -glm::length(c->transform().position() - origin) : 0.0f)
                                              : std::numeric_limits<float>::infinity();
  };
  // Stable, because screen canvases tie at infinity and must keep the sorting order from All.
  std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) { return depth(a) < depth(b); });
  std::vector<UIRect*> hits;
  for (Canvas* c : canvases) {
    glm::vec2 point;
    if (c->ScreenToCanvasPoint(screenPoint, point)) Collect(c->gameObject(), screen, point, true, hits);
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

}  // namespace platform
