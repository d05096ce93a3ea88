#pragma once
// The root of a piece of user interface. A screen canvas covers the screen's safe area (the whole
// window on desktop, see SafeArea) and scales its contents from a 1920x1080 reference to it; a
// world canvas lies in the scene at its own transform, one canvas unit per local unit of its object.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"

namespace platform {

class Engine;
class UIRect;
struct Rect;

class Canvas : public Component {
 public:
  enum class RenderMode { Screen, World };

  RenderMode renderMode = RenderMode::Screen;
  // Canvases with a higher order draw on top of lower ones.
  int sortingOrder = 0;
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  // 0 scales with the screen width, 1 with its height, between blends the two (in log space).
  float matchWidthOrHeight = 0.5f;
  // Scales with the screen's shorter side against the reference's shorter side instead, so one
  // layout serves landscape and portrait alike.
  bool matchShorterSide = false;

  void OnCreate() override;

  // Screen pixels per canvas unit for a screen of this size (1 for a world canvas).
  float ScaleFactor(glm::vec2 screenSize) const;
  float ScaleFactor() const;
  // The canvas's own size in canvas units: the safe area divided by the scale for a screen
  // canvas, the size of its UIRect for a world canvas.
  glm::vec2 Size(glm::vec2 screenSize) const;
  // The screen pixel at the canvas's origin (its bottom left): the safe area's corner for a
  // screen canvas, (0, 0) for a world canvas.
  glm::vec2 ScreenOrigin(glm::vec2 screenSize) const;
  // What a screen canvas covers, in screen pixels; the whole screen for a world canvas.
  Rect ScreenArea(glm::vec2 screenSize) const;

  // The point of this canvas (canvas units, as its rectangles are laid out) under a screen
  // point: the screen point scaled on a screen canvas; where the ray through it meets the
  // canvas's plane on a world canvas. False when a world canvas is not under the point.
  bool ScreenToCanvasPoint(glm::vec2 screenPoint, glm::vec2& canvasPoint) const;

  // How a screen point turns into a ray into the world: the main camera's, installed by the
  // rendering module (which knows cameras). Until then world canvases take no pointer hits.
  using ScreenRay = std::function<bool(const Engine&, glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction)>;
  static void SetScreenRay(ScreenRay ray);

  // Every enabled canvas of the engine's scene, lowest sorting order first.
  static std::vector<Canvas*> All(Engine& engine);
  // The same into a list the caller keeps.
  static void All(Engine& engine, std::vector<Canvas*>& out);
  // The UI elements under a screen point (pixels, origin bottom left), topmost first: screen
  // canvases over world canvases, nearer world canvases over farther ones. Only elements with
  // a graphic that takes rays (Image or Text) count.
  static std::vector<UIRect*> RaycastAll(Engine& engine, glm::vec2 screenPoint);
  // The current screen size of the engine, in pixels.
  static glm::vec2 ScreenSize(const Engine& engine);
};

template <>
struct EnumNames<Canvas::RenderMode> {
  static std::vector<std::pair<std::string, Canvas::RenderMode>> Values() {
    return {{"screen", Canvas::RenderMode::Screen}, {"world", Canvas::RenderMode::World}};
  }
};

}  // namespace platform
