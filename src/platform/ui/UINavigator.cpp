/*
 * Keeps one widget focused and turns each frame's navigation input into calls on it. OnFrame reads
 * the input, lets Refocus replace a focus that can no longer be reached, and only then acts on the
 * step, so Move and Confirm work on a focus checked in that same frame. Reachable is the one test
 * shared by focusing, the candidate list, the cancel buttons and the ring. OnAfterFrame then draws
 * the ring from the same state.
 */
#include "platform/ui/UINavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIRect.h"

namespace platform {
namespace {

// Any other component gives null, which Reachable rejects. A new kind of navigable widget has to
// be added here and in Candidates, and in Confirm if confirm should act on it.
PointerTarget* AsWidget(Component& c) {
  if (auto* b = dynamic_cast<Button*>(&c)) return b;
  if (auto* t = dynamic_cast<Toggle*>(&c)) return t;
  if (auto* s = dynamic_cast<Slider*>(&c)) return s;
  return nullptr;
}

const PointerTarget* AsWidget(const Component& c) { return AsWidget(const_cast<Component&>(c)); }

// Without a UIRect this is an empty rectangle at the origin; widgets that passed Reachable have
// one.
Rect ScreenRectOf(const Component& widget) {
  const UIRect* r = widget.GetComponent<UIRect>();
  return r ? r->ScreenRect() : Rect{};
}

// How far off the straight line `dir` a candidate lies counts three times its distance along it,
// so the focus keeps to rows and columns.
float Score(glm::vec2 from, glm::vec2 to, glm::ivec2 dir) {
  // With dir (1, 0) from (100, 100), a widget at (200, 120) scores 100 + 3 * 20 = 160 and beats a
  // nearer one at (150, 150), which scores 50 + 3 * 50 = 200.
  const glm::vec2 d(dir);
  const glm::vec2 v = to - from;
  const float along = v.x * d.x + v.y * d.y;
  // Widgets behind or level with the start get infinity, which Move's strict comparison can't
  // pick.
  if (along <= 1.0f) return std::numeric_limits<float>::infinity();
  const float across = std::abs(v.x * d.y - v.y * d.x);
  return along + 3.0f * across;
}

}  // namespace

bool UINavigator::OutOfReach(const GameObject& object) const {
  for (const Ref<GameObject>& root : outOfReach) {
    const GameObject* r = root.get();
    // The walk starts at the object itself, so a listed root is out of reach too. A reference
    // whose object is gone skips the walk.
    for (const Transform* t = &object.transform(); r && t; t = t->parent()) {
      if (&t->gameObject() == r) return true;
    }
  }
  return false;
}

bool UINavigator::Reachable(const Component& widget) const {
  const PointerTarget* target = AsWidget(widget);
  if (!target || !widget.isActiveAndEnabled() || !target->AcceptsPointer()) return false;
  if (OutOfReach(widget.gameObject())) return false;
  const UIRect* rect = widget.GetComponent<UIRect>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas || canvas->renderMode != Canvas::RenderMode::Screen) return false;
  Engine& engine = *gameObject().engine();
  // The middle alone decides: a widget partly off the screen still counts while its centre is on
  // it.
  const glm::vec2 centre = rect->ScreenRect().center();
  const glm::vec2 screen = Canvas::ScreenSize(engine);
  if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) return false;
  // What a tap at its middle would press: nothing lies over it.
  return engine.System<UIEvents>().TargetAt(centre) == target;
}

// From the engine's lists of enabled widgets rather than a walk of the scene: a level holds
// thousands of objects and this runs every frame. Put back in scene order, which breaks ties.
std::vector<Component*> UINavigator::Candidates() const {
  const Engine& engine = *gameObject().engine();
  std::vector<Component*> out;
  auto add = [&](auto widgets) {
    for (Component* c : widgets) {
      if (!c->gameObject().destroyPending() && Reachable(*c)) out.push_back(c);
    }
  };
  add(engine.Enabled<Button>());
  add(engine.Enabled<Toggle>());
  add(engine.Enabled<Slider>());
  // The three lists were appended type by type, so without the sort every button would come before
  // every toggle.
  std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) { return a->serial() < b->serial(); });
  return out;
}

Component* UINavigator::DefaultFocus() const {
  for (const Ref<GameObject>& preferred : firstSelected) {
    GameObject* first = preferred.get();
    if (!first) continue;
    for (const auto& c : first->components()) {
      if (AsWidget(*c) && Reachable(*c)) return c.get();
    }
  }
  // The highest centre wins, as y grows upwards; centres within one pixel count as one row, where
  // the leftmost wins. After (300, 500), a widget at (100, 499.5) takes over, since 0.5 is within
  // the pixel and 100 is less than 300.
  Component* best = nullptr;
  glm::vec2 bestCentre(0.0f);
  for (Component* c : Candidates()) {
    const glm::vec2 p = ScreenRectOf(*c).center();
    if (!best || p.y > bestCentre.y + 1.0f || (std::abs(p.y - bestCentre.y) <= 1.0f && p.x < bestCentre.x)) {
      best = c;
      bestCentre = p;
    }
  }
  return best;
}

bool UINavigator::Focus(Component* widget) {
  // On failure the old focus stays as it was.
  if (!widget || !Reachable(*widget)) return false;
  focused_.Reset(widget);
  return true;
}

void UINavigator::OnFrame() {
  Engine& engine = *gameObject().engine();
  const InputSystem& input = engine.System<InputSystem>();
  // Runs before the step is handled, so a key in the same frame counts as a first press again.
  if (input.anyPointerDown()) shown_ = false;
  const float realDt = Time::unscaledDeltaTime();
  const NavigationStep step = input_.Poll(input, realDt, confirmKeys);
  // Counts down before Refocus, so a hold that starts there blocks confirm in this very frame and
  // keeps its full length.
  holdLeft_ = std::max(0.0f, holdLeft_ - realDt);
  Refocus();
  if (step.any()) {
    // While the ring is hidden, a direction only reveals it. Cancel works regardless, and confirm
    // does so only with `confirmAtOnce`.
    const bool wasShown = shown_;
    shown_ = true;
    if (step.cancel) {
      Cancel();
    } else if (step.confirm && (wasShown || confirmAtOnce) && holdLeft_ <= 0.0f) {
      Confirm();
    } else if (step.move != glm::ivec2(0, 0) && wasShown) {
      Move(step.move);
    }
  }
}

// After every frame's work, so the ring keeps up with a widget that an animation moves.
void UINavigator::OnAfterFrame() { PlaceRing(); }

// A window that opened over the focused widget takes the focus; once it closes, the focus goes
// back to where it was.
void UINavigator::Refocus() {
  if (focused_ && Reachable(*focused_)) return;
  // Searched from the latest back; the entry found and those after it are dropped. With A, B, C
  // remembered and C unreachable, B gets the focus and only A stays. This path starts no confirm
  // hold.
  for (std::size_t i = covered_.size(); i-- > 0;) {
    if (Component* c = covered_[i].get(); c && Reachable(*c)) {
      focused_.Reset(c);
      covered_.resize(i);
      return;
    }
  }
  constexpr std::size_t kRemembered = 8;
  // A widget that was disabled or hidden, rather than covered, is not remembered.
  if (Component* old = focused_.get(); old && old->isActiveAndEnabled()) {
    // At eight entries the oldest makes room, so the list can't grow without end.
    if (covered_.size() == kRemembered) covered_.erase(covered_.begin());
    covered_.emplace_back(old);
  }
  // May be null; the next frame then tries again.
  focused_.Reset(DefaultFocus());
  if (focused_) holdLeft_ = confirmHold;
}

void UINavigator::Move(glm::ivec2 dir) {
  Component* current = focused_.get();
  if (!current) return;
  // Left and right never leave a slider; up and down fall through to the search below.
  if (auto* slider = dynamic_cast<Slider*>(current); slider && dir.x != 0) {
    float step = (slider->maxValue - slider->minValue) * sliderStep;
    // A whole-number range of 0 to 3 at 0.1 gives 0.3, which rounds to 0; the minimum of 1 keeps
    // the slider moving.
    if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
    slider->SetValue(slider->value + step * static_cast<float>(dir.x));
    return;
  }
  const glm::vec2 from = ScreenRectOf(*current).center();
  Component* best = nullptr;
  // On equal scores the earlier candidate wins; with no finite score the focus stays put.
  float bestScore = std::numeric_limits<float>::infinity();
  for (Component* c : Candidates()) {
    if (c == current) continue;
    const float s = Score(from, ScreenRectOf(*c).center(), dir);
    if (s < bestScore) {
      bestScore = s;
      best = c;
    }
  }
  if (best) focused_.Reset(best);
}

void UINavigator::Confirm() {
  // With no focus both casts give null and nothing happens; a slider ignores confirm as well. The
  // toggle goes through SetIsOn so that its bindings are called.
  Component* current = focused_.get();
  if (auto* button = dynamic_cast<Button*>(current)) {
    button->Click();
  } else if (auto* toggle = dynamic_cast<Toggle*>(current)) {
    toggle->SetIsOn(!toggle->isOn);
  }
}

void UINavigator::Cancel() {
  // List order is priority, and at most one button is clicked per press, whatever has the focus.
  for (const Ref<Button>& b : cancelButtons) {
    if (Button* button = b.get(); button && Reachable(*button)) {
      button->Click();
      return;
    }
  }
}

void UINavigator::PlaceRing() {
  UIRect* ring = focusRing.get();
  if (!ring) return;
  // Checked again because the frame's work may have covered or disabled the widget since OnFrame.
  // `shown_` is kept, so the ring returns with the next reachable focus.
  const bool show = shown_ && focused_ && Reachable(*focused_);
  if (ring->gameObject().activeSelf() != show) ring->gameObject().SetActive(show);
  if (!show) return;
  ring->Frame(ScreenRectOf(*focused_), ringPadding);
  const Canvas* under = focused_->GetComponent<UIRect>()->canvas();
  // A widget's canvas at order 5 puts the ring's at 6. The two must be different canvases, or the
  // order would climb every frame.
  if (Canvas* over = ring->canvas(); over && under) over->sortingOrder = under->sortingOrder + 1;
}

PLATFORM_REGISTER_COMPONENT(UINavigator) {
  type.Field("focusRing", &UINavigator::focusRing)
      .Field("ringPadding", &UINavigator::ringPadding)
      .Field("firstSelected", &UINavigator::firstSelected)
      .Field("cancelButtons", &UINavigator::cancelButtons)
      .Field("sliderStep", &UINavigator::sliderStep)
      .Field("outOfReach", &UINavigator::outOfReach)
      .Field("confirmKeys", &UINavigator::confirmKeys)
      .Field("confirmAtOnce", &UINavigator::confirmAtOnce)
      .Field("confirmHold", &UINavigator::confirmHold).Min(0);
}

}  // namespace platform
