/*
 * Keeps the number of the last signal in one file-wide flag, which the handler writes and Received
 * reads.
 */
#include "platform/runner/QuitSignals.h"

namespace platform {

namespace {

volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void NoteQuitSignal(int signal) { gQuitSignal = signal; }

}  // namespace

QuitSignals::QuitSignals() {
  // Cleared before the handlers go in, so a signal noted earlier cannot end this run.
  gQuitSignal = 0;
  struct sigaction action {};
  action.sa_handler = NoteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, &previousTerm_);
  sigaction(SIGINT, &action, &previousInt_);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGINT, &previousInt_, nullptr);
}

bool QuitSignals::Received() const { return gQuitSignal != 0; }

}  // namespace platform
