/*
 * Pages the row by moving its own anchoredPosition.x. OnStart must run first: it counts the
 * buttons that pageCount relies on and places the row, without a slide, at the page of the
 * record's defaultSkin. NextPage and PreviousPage lead to ShowButton, which only sets the target
 * page and restarts the slide clock; OnFrame then moves the row and refreshes what is visible.
 */
#include "menus/SkinStrip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/UIRect.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace game {

int SkinStrip::pageCount() const {
  const int per = std::max(perPage, 1);
  // Rounds up: 13 buttons at 6 a page give (13 + 5) / 6 = 3. An empty row still has one page,
  // which keeps the upper bound of the page clamps at 0 or more.
  return std::max(1, (buttons_ + per - 1) / per);
}

// The row's x that puts page `p` in the middle of the window.
float SkinStrip::PageOffset(int p) const {
  // With 6 buttons 140 apart, page 0 gives -(0 + 2.5) * 140 = -350 and page 1 gives -(6 + 2.5) *
  // 140 = -1190.
  return -(static_cast<float>(p * std::max(perPage, 1)) + static_cast<float>(std::max(perPage, 1) - 1) * 0.5f) * buttonSpacing;
}

void SkinStrip::OnStart() {
  buttons_ = 0;
  for (platform::Transform* child : transform().children()) buttons_ += child->gameObject().GetComponent<platform::Button>() != nullptr;
  const SaveData& record = platform::FindRequired(names::kDataManager).RequireComponent<SaveData>();
  page = std::clamp(record.defaultSkin / std::max(perPage, 1), 0, pageCount() - 1);
  auto& rect = gameObject().RequireComponent<platform::UIRect>();
  rect.anchoredPosition.x = PageOffset(page);
  // A full clock means no slide is under way, so OnFrame leaves the row where it was just put.
  slideTime_ = slideSeconds;
  ShowWhatIsInView();
}

void SkinStrip::ShowButton(int index) {
  const int target = std::clamp(index / std::max(perPage, 1), 0, pageCount() - 1);
  if (target == page) return;
  page = target;
  // Starting from the present x lets a page turn in mid-slide go on without a jump.
  slideFrom_ = gameObject().RequireComponent<platform::UIRect>().anchoredPosition.x;
  slideTime_ = 0.0f;
}

void SkinStrip::NextPage() { ShowButton((page + 1) * std::max(perPage, 1)); }
void SkinStrip::PreviousPage() { ShowButton((page - 1) * std::max(perPage, 1)); }

void SkinStrip::OnFrame() {
  if (slideTime_ < slideSeconds) {
    slideTime_ = std::min(slideSeconds, slideTime_ + platform::Time::unscaledDeltaTime());
    const float t = slideSeconds > 0.0f ? slideTime_ / slideSeconds : 1.0f;
    // Fast at first, then slowing: half the time covers 1 - 0.25 = 0.75 of the way.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    gameObject().RequireComponent<platform::UIRect>().anchoredPosition.x = slideFrom_ + (PageOffset(page) - slideFrom_) * eased;
  }
  ShowWhatIsInView();
}

// Whatever stands within the window of one page (the buttons, the marker) is shown; the rest is
// hidden until the row brings it in.
void SkinStrip::ShowWhatIsInView() {
  const float row = gameObject().RequireComponent<platform::UIRect>().anchoredPosition.x;
  const float half = static_cast<float>(std::max(perPage, 1)) * buttonSpacing * 0.5f;
  for (platform::Transform* child : transform().children()) {
    platform::GameObject& o = child->gameObject();
    const platform::UIRect* rect = o.GetComponent<platform::UIRect>();
    if (!rect) continue;
    // With 6 buttons 140 apart, half is 420: on page 0 a button at 700 lies 350 from the middle
    // and shows, while one at 840 lies 490 away and is hidden.
    const bool inView = std::abs(rect->anchoredPosition.x + row) < half;
    if (o.activeSelf() != inView) o.SetActive(inView);
  }
  if (previous) previous->interactable = page > 0;
  if (next) next->interactable = page + 1 < pageCount();
}

PLATFORM_REGISTER_COMPONENT(SkinStrip) {
  type.Field("buttonSpacing", &SkinStrip::buttonSpacing)
      .Field("perPage", &SkinStrip::perPage)
      .Field("slideSeconds", &SkinStrip::slideSeconds)
      .Field("previous", &SkinStrip::previous)
      .Field("next", &SkinStrip::next)
      .Field("page", &SkinStrip::page)
      .Op("NextPage", &SkinStrip::NextPage)
      .Op("PreviousPage", &SkinStrip::PreviousPage)
      .Op("ShowButton", &SkinStrip::ShowButton);
}

}  // namespace game
