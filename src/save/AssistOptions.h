#pragma once
// The assist options, kept in the player's settings file (its "assist" section) rather than in
// the save record: the game speed (the time scale of a level, 100 % down to 50 % in steps of 10),
// the ledge grace (a jump pressed just after walking off a ledge rises as if from the ledge) and
// the assist line shown in the tutorial. The first two are off by default and mark a finished run
// as assisted; the tutorial's line is on by default and marks nothing, as the assist line of the
// pause menu never does.
//
// Settings files are read and written through the engine's UserSettings; a value of the wrong
// kind reads as its default, with the reason in the log, until the option is set again.
#include <string>

namespace game {

class AssistOptions {
 public:
  static constexpr int kFullSpeed = 100;
  static constexpr int kSlowestSpeed = 50;
  static constexpr int kSpeedStep = 10;
  static constexpr float kLedgeGraceSeconds = 0.1f;

  int gameSpeed = kFullSpeed;
  bool ledgeGrace = false;
  bool tutorialLine = true;

  // The options of the running engine's settings file.
  static AssistOptions Load();
  // Each sets one option in the settings file and gives the options as they are now.
  static AssistOptions SetGameSpeed(int speed);
  static AssistOptions SetLedgeGrace(bool on);
  static AssistOptions SetTutorialLine(bool on);

  float timeScale() const { return static_cast<float>(gameSpeed) / static_cast<float>(kFullSpeed); }
  // A run played with these options is kept apart from the unassisted ones.
  bool assisted() const { return gameSpeed < kFullSpeed || ledgeGrace; }
  float ledgeGraceSeconds() const { return ledgeGrace ? kLedgeGraceSeconds : 0.0f; }

  // The speed sliders run over whole tens: 5 is 50 %, 10 is 100 %.
  static int SpeedOfSlider(float value);
  static float SliderOfSpeed(int speed);
  // "80 %".
  static std::string SpeedText(int speed);
};

}  // namespace game
