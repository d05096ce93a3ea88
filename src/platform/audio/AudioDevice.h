#pragma once
// The OpenAL device and context: the system's default output, or the loopback device that mixes
// into memory when no output is wanted (headless) or none opens. Also owns the music's EFX
// low-pass filter object.
#include <memory>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace platform {

class AudioDevice {
 public:
  static constexpr int kLoopbackRate = 44100;

  // Null when not even the loopback device opens.
  static std::unique_ptr<AudioDevice> Open(bool wantOutput);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Several engines may live at once (tests): each call site makes its own context current.
  void MakeCurrent() const;
  bool loopback() const { return loopback_; }
  bool hasFilter() const { return filter_ != 0; }
  unsigned filter() const { return filter_; }
  // Mixes `seconds` more of sound into memory (loopback only); the block stays readable.
  void Mix(double seconds);
  // Stops and restarts the output while the application is in the background, every voice
  // where it was. An output device does it through ALC_SOFT_pause_device; the loopback device
  // only mixes when asked, so there its owner stops asking (and no last block is left to read).
  // False, with a warning, when the output cannot pause and plays on.
  bool SetPaused(bool paused);
  bool paused() const { return paused_; }
  const std::vector<float>& lastMix() const { return mix_; }

 private:
  AudioDevice() = default;
  bool MakeContext(const int* attributes);
  void CreateFilter();

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  bool loopback_ = false;
  bool paused_ = false;
  unsigned filter_ = 0;
  double carry_ = 0.0;
  std::vector<float> mix_;
};

}  // namespace platform
