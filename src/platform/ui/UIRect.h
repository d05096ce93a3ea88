#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle (or the canvas):
// the anchors mark fractions of the parent, the pivot is the point of this rectangle that
// `anchoredPosition` places (relative to the anchors), and `sizeDelta` is the size beyond the
// anchors' own span. Units are canvas units (reference pixels on a screen canvas).
// The object's local scale scales the rectangle and its children about the pivot.
// On a screen canvas, which covers the screen's safe area, a rectangle that `bleed`s (a backdrop)
// runs on from each edge of the safe area that it reaches to the edge of the screen; its children
// still lay out inside the safe area.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

namespace platform {

class Canvas;

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UIRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  bool bleed = false;

  // The canvas this element belongs to (the nearest one up the tree), or null.
  Canvas* canvas() const;
  // This rectangle in the canvas's space (canvas units, origin at the canvas's bottom left).
  Rect CanvasRect(glm::vec2 screenSize) const;
  // This rectangle in screen pixels (origin bottom left) on a screen canvas, else in canvas units.
  Rect ScreenRect(glm::vec2 screenSize) const;
  Rect ScreenRect() const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;
  // The size the layout gives this rectangle, in canvas units.
  glm::vec2 Size(glm::vec2 screenSize) const { return CanvasRect(screenSize).size(); }
  // Lays this element, a direct child of a screen canvas, over a rectangle of screen pixels with
  // `padding` canvas units to spare on every side (a focus ring round what it marks).
  void Frame(const Rect& screen, float padding);

  // Maps this element's canvas rectangle with scales of the objects up to the canvas applied.
  // Used by drawing and hit tests alike so both agree.
  struct Placement {
    Rect rect;           // canvas units, scales applied
    glm::vec2 scale{1};  // accumulated local scale
  };
  Placement Place(glm::vec2 screenSize) const;

 private:
  // The placement before any bleed: what children lay out in.
  Placement Layout(glm::vec2 screenSize) const;
  void Bleed(Rect& rect, glm::vec2 screenSize) const;
};

}  // namespace platform
