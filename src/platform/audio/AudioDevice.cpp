#include "platform/audio/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace platform {

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Opening the default device makes OpenAL Soft try its backends in turn, and on a machine without
// a sound card ALSA prints a screenful of errors about the cards it did not find. The game says in
// one line of its own when it runs silently, so the probe's noise stays off the terminal: OpenAL's
// log is off unless ALSOFT_LOGLEVEL asks for it, and ALSA's messages go to a handler that drops them.
void QuietDeviceProbe() {
  static bool done = false;
  if (std::exchange(done, true)) return;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  // The library OpenAL loads for its ALSA backend; absent, there is nothing to quiet.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&IgnoreAlsaMessage);
  // Kept loaded: OpenAL's own dlopen of the library shares this copy and its handler.
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(bool wantOutput) {
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  if (wantOutput) {
    QuietDeviceProbe();
    d->device_ = alcOpenDevice(nullptr);
    if (d->device_ && d->MakeContext(nullptr)) {
      d->CreateFilter();
      return d;
    }
    Log::Warning("No audio output device could be opened; the game runs silently");
    if (d->device_) alcCloseDevice(d->device_);
    d->device_ = nullptr;
  }
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  d->device_ = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!d->device_) return nullptr;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, kLoopbackRate, 0};
  if (!d->MakeContext(attributes)) {
    alcCloseDevice(d->device_);
    d->device_ = nullptr;
    return nullptr;
  }
  d->loopback_ = true;
  d->CreateFilter();
  return d;
}

bool AudioDevice::MakeContext(const int* attributes) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_) return false;
  alcMakeContextCurrent(context_);
  return true;
}

void AudioDevice::CreateFilter() {
  if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX")) {
    Log::Warning("The audio device has no EFX support; the music low-pass is off");
    return;
  }
  alGetError();
  ALuint f = 0;
  alGenFilters(1, &f);
  alFilteri(f, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
  if (alGetError() != AL_NO_ERROR) {
    if (f) alDeleteFilters(1, &f);
    Log::Warning("The audio device has no low-pass filter; the music low-pass is off");
    return;
  }
  alFilterf(f, AL_LOWPASS_GAIN, 1.0f);
  alFilterf(f, AL_LOWPASS_GAINHF, 1.0f);
  filter_ = f;
}

AudioDevice::~AudioDevice() {
  if (filter_) {
    ALuint f = filter_;
    alDeleteFilters(1, &f);
  }
  if (context_) {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void AudioDevice::MakeCurrent() const {
  if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return true;
  if (loopback_) {
    paused_ = paused;
    mix_.clear();
    return true;
  }
  // An extension's entry points are looked up on the device that offers it; both have one type.
  const char* name = paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
  auto call = alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")
                  ? reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, name))
                  : nullptr;
  if (!call) {
    if (paused) {
      Log::Warning("The audio device cannot be paused (no ALC_SOFT_pause_device); it plays on in the background");
    }
    return false;
  }
  alcGetError(device_);
  call(device_);
  if (alcGetError(device_) != ALC_NO_ERROR) return false;
  paused_ = paused;
  return true;
}

void AudioDevice::Mix(double seconds) {
  if (!loopback_ || seconds <= 0.0) return;
  const double exact = seconds * kLoopbackRate + carry_;
  const auto frames = static_cast<ALCsizei>(std::floor(exact));
  carry_ = exact - frames;
  mix_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  MakeCurrent();
  if (frames > 0) alcRenderSamplesSOFT(device_, mix_.data(), frames);
}

}  // namespace platform
