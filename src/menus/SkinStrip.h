#pragma once
// The shop's row of skin buttons, shown a page at a time inside the panel. The row is one
// container whose buttons stand side by side (their x in the row); it slides to the page asked
// for, and only what lies within the page's width is shown, so that taps and the keyboard's focus
// reach only the buttons in view. The chosen skin's marker, in the same row, shows with its button.
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

namespace game {

class SkinStrip : public platform::Component {
 public:
  // Row units between neighbouring buttons, and buttons on a page.
  float buttonSpacing = 140.0f;
  int perPage = 6;
  float slideSeconds = 0.25f;
  platform::Ref<platform::Button> previous;
  platform::Ref<platform::Button> next;
  int page = 0;

  int pageCount() const;
  // Turns to the page holding the button at `index` in the row.
  void ShowButton(int index);
  void NextPage();
  void PreviousPage();

  void OnStart() override;
  void OnFrame() override;

 private:
  float PageOffset(int p) const;
  void ShowWhatIsInView();
  int buttons_ = 0;
  float slideFrom_ = 0.0f;
  float slideTime_ = 0.0f;
};

}  // namespace game
