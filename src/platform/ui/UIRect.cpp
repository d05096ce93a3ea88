/*
 * Computes a UI rectangle by recursing up through its parents, then converts between canvas units
 * and screen pixels. Layout does the recursion, and Place adds the bleed to the final result only;
 * the canvas, screen and hit-test queries go through Place and so agree. Nothing is cached: each
 * call walks the tree again and sees the current fields.
 */
#include "platform/ui/UIRect.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/Canvas.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(UIRect) {
  type.Field("anchorMin", &UIRect::anchorMin)
      .Field("anchorMax", &UIRect::anchorMax)
      .Field("pivot", &UIRect::pivot)
      .Field("anchoredPosition", &UIRect::anchoredPosition)
      .Field("sizeDelta", &UIRect::sizeDelta)
      .Field("bleed", &UIRect::bleed);
}

Canvas* UIRect::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

namespace {

// Null makes Layout start from the canvas or screen. That happens for a rectangle on the canvas
// object itself, and when the direct parent has no UIRect, even if an object further up has one.
const UIRect* ParentRect(const UIRect& r) {
  const Transform* p = r.transform().parent();
  if (!p || r.GetComponent<Canvas>()) return nullptr;
  return p->gameObject().GetComponent<UIRect>();
}

}  // namespace

UIRect::Placement UIRect::Place(glm::vec2 screenSize) const {
  Placement p = Layout(screenSize);
  if (bleed) Bleed(p.rect, screenSize);
  return p;
}

void UIRect::Bleed(Rect& rect, glm::vec2 screenSize) const {
  const Canvas* cv = canvas();
  if (!cv || cv->renderMode != Canvas::RenderMode::Screen) return;
  const float scale = cv->ScaleFactor(screenSize);
  const Rect area = cv->ScreenArea(screenSize);
  // For a screen 2000 pixels wide with a safe area from 100 to 1900 and scale 2, the area is 900
  // units wide, low is -50 and high is 950. A rectangle from 0 to 900 then becomes -50 to 950.
  const glm::vec2 size = area.size() / scale;
  // The screen's edges in the canvas's units; a rectangle within a hundredth of a unit of an
  // edge of the safe area counts as reaching it.
  const glm::vec2 low = -area.min / scale;
  const glm::vec2 high = (screenSize - area.min) / scale;
  constexpr float kReach = 0.01f;
  for (int axis = 0; axis < 2; ++axis) {
    // Each edge is tested alone and only moves outwards, so one already past the screen's edge
    // isn't pulled back.
    if (rect.min[axis] <= kReach) rect.min[axis] = std::min(rect.min[axis], low[axis]);
    if (rect.max[axis] >= size[axis] - kReach) rect.max[axis] = std::max(rect.max[axis], high[axis]);
  }
}

UIRect::Placement UIRect::Layout(glm::vec2 screenSize) const {
  Placement parent;
  const Canvas* cv = canvas();
  if (const UIRect* pr = ParentRect(*this)) {
    // Layout rather than Place, or a bleeding parent would shift its children's anchors.
    parent = pr->Layout(screenSize);
  } else if (cv && cv->hasObject() && &cv->gameObject() != &gameObject()) {
    // Directly under a canvas object that has no rectangle of its own.
    parent.rect = {{0, 0}, cv->Size(screenSize)};
  } else if (cv) {
    // The canvas's own rectangle covers the canvas.
    Placement self;
    const glm::vec2 size = cv->Size(screenSize);
    // The element's own anchors, sizeDelta and local scale play no part here. Off a screen canvas
    // the pivot is the origin: a width of 200 with pivot 0.5 runs from -100 to 100.
    self.rect = cv->renderMode == Canvas::RenderMode::Screen ? Rect{{0, 0}, size} : Rect{-size * pivot, size * (glm::vec2(1) - pivot)};
    return self;
  } else {
    parent.rect = {{0, 0}, screenSize};
  }
  // The parent's size with its scale divided out, since sizeDelta is in unscaled units. A parent
  // from 0 to 400 at scale 2 counts as 200; a centred child of size 100 at position 10 has its
  // pivot at 200 + 10 * 2 = 220 and spans 120 to 320.
  const glm::vec2 psize = parent.rect.size() / parent.scale;
  const glm::vec2 aMin = parent.rect.min + anchorMin * psize * parent.scale;
  const glm::vec2 aMax = parent.rect.min + anchorMax * psize * parent.scale;
  const glm::vec2 size = (anchorMax - anchorMin) * psize + sizeDelta;
  const glm::vec3 ls = transform().localScale();
  Placement out;
  out.scale = parent.scale * glm::vec2(ls.x, ls.y);
  // The pivot sits at the anchors' reference point (blended by the pivot) plus the position.
  const glm::vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition * parent.scale;
  // Both edges are measured from the pivot point, so changing the scale leaves that point in
  // place.
  out.rect.min = pivotPoint - size * pivot * out.scale;
  out.rect.max = pivotPoint + size * (glm::vec2(1) - pivot) * out.scale;
  return out;
}

Rect UIRect::CanvasRect(glm::vec2 screenSize) const { return Place(screenSize).rect; }

Rect UIRect::ScreenRect(glm::vec2 screenSize) const {
  Rect r = CanvasRect(screenSize);
  const Canvas* cv = canvas();
  // On other canvases, or with none, the rectangle is returned unconverted.
  if (cv && cv->renderMode == Canvas::RenderMode::Screen) {
    const float s = cv->ScaleFactor(screenSize);
    const glm::vec2 origin = cv->ScreenOrigin(screenSize);
    r.min = origin + r.min * s;
    r.max = origin + r.max * s;
  }
  return r;
}

Rect UIRect::ScreenRect() const { return ScreenRect(Canvas::ScreenSize(*gameObject().engine())); }

// Laid out from the bottom left of its canvas, so screen pixels turn straight into units.
void UIRect::Frame(const Rect& screen, float padding) {
  const Canvas* cv = canvas();
  const glm::vec2 screenSize = Canvas::ScreenSize(*gameObject().engine());
  const float scale = cv ? cv->ScaleFactor(screenSize) : 1.0f;
  const glm::vec2 origin = cv ? cv->ScreenOrigin(screenSize) : glm::vec2(0.0f);
  // With scale 2, origin 0 and padding 10, a widget from 100 to 300 pixels gives position 100 and
  // size 100 + 20 = 120. The element's own local scale isn't divided out, so it should be 1 for an
  // exact fit.
  anchorMin = anchorMax = glm::vec2(0.0f);
  pivot = glm::vec2(0.5f);
  anchoredPosition = (screen.center() - origin) / scale;
  sizeDelta = screen.size() / scale + glm::vec2(2.0f * padding);
}

bool UIRect::ContainsScreenPoint(glm::vec2 screenPoint) const {
  const Canvas* cv = canvas();
  glm::vec2 point = screenPoint;
  // A point that can't be mapped onto the canvas is a miss; with no canvas the point is compared
  // as it is.
  if (cv && !cv->ScreenToCanvasPoint(screenPoint, point)) return false;
  return CanvasRect(Canvas::ScreenSize(*gameObject().engine())).Contains(point);
}

}  // namespace platform
