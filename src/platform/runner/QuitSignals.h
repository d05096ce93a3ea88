#pragma once
// SIGTERM and SIGINT become the game's own quit. The handler only notes that a signal came (all
// a signal handler may safely do); the run loop then asks the engine to quit, so the game ends
// in order and saves as it does when its Quit button is pressed. After the first signal the
// default action is back, so a second one still ends a game that no longer answers.
#include <csignal>

namespace platform {

class QuitSignals {
 public:
  // Catches both signals until destroyed, then puts the previous handlers back.
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether either signal has come since the handlers were put in.
  bool Received() const;

 private:
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
};

}  // namespace platform
