#pragma once
// A component that fades everything below it in the UI tree (a canvas group) implements this,
// so the drawing and the hit tests can read its alpha without knowing the widget.
namespace platform {

class UIGroupAlpha {
 public:
  virtual ~UIGroupAlpha() = default;
  virtual float GroupAlpha() const = 0;
  // False when the group blocks pointer hits of its elements.
  virtual bool GroupInteractable() const { return true; }
};

}  // namespace platform
