#pragma once
// The audio device and everything playing on it. Headless runs (and machines where no device
// opens) play on OpenAL Soft's loopback device, advanced by the frame time, so sources start
// and finish on the game's clock and nothing is heard; the mix itself is rendered into memory
// only while something listens. Every play is recorded so
// that tests and dumps can see what was played.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/EngineSystem.h"

namespace platform {

class AudioDevice;
class AudioSource;
class Engine;

struct PlayRecord {
  std::string source;  // path of the source's object
  std::string clip;
  float volume = 1.0f;       // the source's volume when it started
  float volumeScale = 1.0f;  // 1 unless a one-shot asked for less or more
  float pitch = 1.0f;
  bool oneShot = false;
  std::uint64_t frame = 0;
};

// What the device reports for a source's own voice.
struct VoiceState {
  bool exists = false;
  float gain = 0.0f;  // volume × scale as the device has it
  float pitch = 1.0f;
  bool playing = false;
  bool paused = false;
  bool lowpass = false;  // routed through the music low-pass
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  // False when no OpenAL device could be opened at all; sources then play silently by the clock.
  bool hasDevice() const;
  // True when the mix is rendered into memory (headless or no sound hardware).
  bool loopback() const;

  // Source control used by AudioSource.
  void Play(AudioSource& source);
  void Stop(AudioSource& source);
  void Pause(AudioSource& source, bool paused);
  bool IsPlaying(const AudioSource& source) const;
  void PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale);
  void Release(AudioSource& source);

  VoiceState Voice(const AudioSource& source) const;
  // One-shots of the source still sounding.
  int ActiveOneShots(const AudioSource& source) const;

  // The music low-pass cut-off in hertz, clamped to 1000..22000.
  void SetLowpass(float cutoffHz);
  float lowpass() const { return lowpassHz_; }
  // The high-frequency gain the device's filter object holds now (read back from OpenAL).
  float FilterGainHF() const;

  const std::vector<PlayRecord>& played() const { return played_; }
  // Returns and forgets the plays since the previous call (the dump's "audio" section).
  std::vector<PlayRecord> TakePlayed();

  // The last block mixed into memory (interleaved stereo floats); empty with a real device.
  std::span<const float> lastMix() const;
  // Whether the memory mix is rendered. Nothing hears a headless run, so by default it is not:
  // voices then advance on the frame clock alone, start and finish as they would, and cost
  // nothing to mix. A test or a capture that reads the mix turns it on.
  void SetListening(bool listening);
  bool listening() const { return listening_; }

  // In the background the device is paused: nothing sounds and no voice moves on until the
  // application comes back, when every voice goes on from where it was.
  void OnApplicationPause(Engine& engine, bool paused) override;
  bool devicePaused() const { return devicePaused_; }

  // Phase 6: volumes and pitches reach the device, finished one-shots are freed, the loopback
  // mix advances by the frame time.
  void Render(Engine& engine) override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  struct Channel;
  Channel* MainChannel(const AudioSource& source) const;
  Channel& AcquireChannel(AudioSource& source, bool oneShot);
  void StartChannel(Channel& c, const AudioClipRef& clip, float scale, bool loop);
  void ApplyParams(Channel& c);
  unsigned BufferFor(const AudioClipRef& clip);
  void Record(const AudioSource& source, const AudioClip& clip, float scale, bool oneShot);
  void AdvanceSilentClock(double dt);

  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<std::unique_ptr<Channel>> channels_;
  std::vector<PlayRecord> played_;
  std::vector<PlayRecord> pending_;
  std::map<const AudioClip*, std::pair<AudioClipRef, unsigned>> buffers_;
  float lowpassHz_ = 22000.0f;
  bool listening_ = false;
  bool devicePaused_ = false;
};

}  // namespace platform
