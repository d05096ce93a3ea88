/*
 * Turns the requests of audio sources into OpenAL voices and keeps them in step with the game each
 * frame. Play and PlayOneShot acquire a channel, start it and record the play; Render then
 * reapplies volume, pitch and filter, advances time and removes finished one-shots. Time advances
 * in one of three ways: an output device runs by itself, a loopback device is mixed on request,
 * and without a device, or with a loopback nobody listens to, a clock moves the positions. OpenAL
 * calls act on the current context, so it is made current before they are issued.
 */
#include "platform/audio/AudioSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/runner/Runner.h"

namespace platform {
namespace {

constexpr std::size_t kRecordLimit = 4096;
constexpr float kMinPitch = 0.01f;

// Drops the oldest half in one go instead of one record per play: at 4097 records the first 2048
// go and 2049 remain.
void Keep(std::vector<PlayRecord>& records) {
  if (records.size() > kRecordLimit) records.erase(records.begin(), records.begin() + kRecordLimit / 2);
}

// Runs during static initialisation, so the dump section and session setup are registered before
// any engine starts.
const bool kDumpSection = [] {
  RunnerExtensions::AddDumpSection("audio", [](Engine& e) {
    nlohmann::json out = {{"lowpass", 22000.0f}, {"played", nlohmann::json::array()}};
    AudioSystem* audio = e.FindSystem<AudioSystem>();
    if (!audio) return out;
    out["lowpass"] = audio->lowpass();
    // Taking the records empties the pending list, so each dump lists the plays since the previous
    // one.
    for (const PlayRecord& r : audio->TakePlayed()) {
      out["played"].push_back({{"source", r.source}, {"clip", r.clip}, {"volume", r.volume},
                               {"volumeScale", r.volumeScale}, {"pitch", r.pitch}, {"oneShot", r.oneShot},
                               {"frame", r.frame}});
    }
    return out;
  });
  // The device opens when the session starts rather than at the first sound.
  RunnerExtensions::AddSessionSetup([](Engine& e, const RunnerOptions&) { e.System<AudioSystem>(); });
  return true;
}();

}  // namespace

// One sounding voice: a source's own clip, or one of its one-shots. Without any device the
// voice keeps only its play position on the frame clock.
struct AudioSystem::Channel {
  // Not owning: Release must remove the channel before the source is destroyed.
  const AudioSource* owner = nullptr;
  bool oneShot = false;
  float scale = 1.0f;
  AudioClipRef clip;
  ALuint source = 0;
  bool loop = false;
  // Started and not stopped. A device voice that reaches its end does not clear this, so readers
  // also ask OpenAL for the state.
  bool playing = false;
  bool paused = false;
  double position = 0.0;  // seconds, without a device
};

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  device_ = AudioDevice::Open(!engine.headless());
  if (!device_) Log::Warning("OpenAL could not be started; sounds are tracked but not mixed");
}

AudioSystem::~AudioSystem() {
  if (device_) {
    device_->MakeCurrent();
    for (auto& c : channels_) {
      if (c->source) {
        alSourceStop(c->source);
        alDeleteSources(1, &c->source);
      }
    }
    // Buffers go after the sources, because OpenAL refuses to delete a buffer still attached to
    // one. The device closes last, as it owns the context both need.
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  }
  buffers_.clear();
  channels_.clear();
  device_.reset();
}

bool AudioSystem::hasDevice() const { return device_ != nullptr; }
bool AudioSystem::loopback() const { return device_ && device_->loopback(); }

// A source has at most one such channel, since AcquireChannel reuses it; one-shots are skipped.
AudioSystem::Channel* AudioSystem::MainChannel(const AudioSource& source) const {
  for (const auto& c : channels_) {
    if (c->owner == &source && !c->oneShot) return c.get();
  }
  return nullptr;
}

// The source's own clip reuses its channel, so playing again restarts it, while each one-shot gets
// a new channel and can overlap the others.
AudioSystem::Channel& AudioSystem::AcquireChannel(AudioSource& source, bool oneShot) {
  if (!oneShot) {
    if (Channel* c = MainChannel(source)) return *c;
  }
  auto c = std::make_unique<Channel>();
  c->owner = &source;
  c->oneShot = oneShot;
  if (device_) {
    device_->MakeCurrent();
    alGetError();
    alGenSources(1, &c->source);
    if (alGetError() != AL_NO_ERROR) {
      c->source = 0;
      Log::Warning("Out of audio voices; a sound was dropped");
    } else {
      // Game sounds are not placed in space: every source plays at the listener.
      alSourcei(c->source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(c->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
  }
  channels_.push_back(std::move(c));
  return *channels_.back();
}

// Uploads a clip once and shares the buffer between voices. The map key is the clip's address, and
// the entry also holds a reference to the clip, so that address cannot be reused by another clip
// while the buffer exists.
unsigned AudioSystem::BufferFor(const AudioClipRef& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.second;
  ALuint b = 0;
  alGenBuffers(1, &b);
  const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // OpenAL wants the size in bytes, two for each 16-bit sample.
  alBufferData(b, format, clip->samples().data(), static_cast<ALsizei>(clip->samples().size() * 2), clip->sampleRate());
  buffers_[clip.get()] = {clip, b};
  return b;
}

// Expects the context to be current. Negative volumes become 0 and the pitch is held at 0.01 or
// more.
void AudioSystem::ApplyParams(Channel& c) {
  if (!c.owner) return;
  const float gain = std::max(0.0f, c.owner->volume * c.scale);
  const float pitch = std::max(kMinPitch, c.owner->pitch);
  if (!device_ || !c.source) return;
  alSourcef(c.source, AL_GAIN, gain);
  alSourcef(c.source, AL_PITCH, pitch);
  const bool music = c.owner->output == "Music";
  alSourcei(c.source, AL_DIRECT_FILTER, music && device_->hasFilter() ? static_cast<ALint>(device_->filter())
                                                                     : AL_FILTER_NULL);
  if (!c.oneShot) alSourcei(c.source, AL_LOOPING, c.loop ? AL_TRUE : AL_FALSE);
}

void AudioSystem::StartChannel(Channel& c, const AudioClipRef& clip, float scale, bool loop) {
  c.clip = clip;
  c.scale = scale;
  c.loop = loop;
  c.playing = true;
  c.paused = false;
  c.position = 0.0;
  if (!device_ || !c.source) return;
  device_->MakeCurrent();
  // A buffer cannot be swapped on a playing source, so it is stopped first. Parameters are set
  // before playing so that the sound does not begin with old ones.
  alSourceStop(c.source);
  alSourcei(c.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  ApplyParams(c);
  alSourcePlay(c.source);
}

void AudioSystem::Record(const AudioSource& source, const AudioClip& clip, float scale, bool oneShot) {
  PlayRecord r{source.hasObject() ? source.gameObject().path() : std::string(), clip.name(), source.volume, scale,
               source.pitch, oneShot, engine_.time().frameCount};
  // Two lists with separate lives: TakePlayed empties pending_ and leaves played_ alone.
  played_.push_back(r);
  pending_.push_back(std::move(r));
  Keep(played_);
  Keep(pending_);
}

void AudioSystem::Play(AudioSource& source) {
  if (!source.clip) return;
  Channel& c = AcquireChannel(source, false);
  StartChannel(c, source.clip, 1.0f, source.loop);
  Record(source, *source.clip, 1.0f, false);
}

void AudioSystem::PlayOneShot(AudioSource& source, const AudioClipRef& clip, float volumeScale) {
  if (!clip) return;
  Channel& c = AcquireChannel(source, true);
  StartChannel(c, clip, volumeScale, false);
  Record(source, *clip, volumeScale, true);
}

void AudioSystem::Stop(AudioSource& source) {
  Channel* c = MainChannel(source);
  if (!c) return;
  // The channel itself stays in the list, ready for the next Play.
  c->playing = false;
  c->paused = false;
  if (device_ && c->source) {
    device_->MakeCurrent();
    alSourceStop(c->source);
  }
}

void AudioSystem::Pause(AudioSource& source, bool paused) {
  Channel* c = MainChannel(source);
  // A stopped source ignores both pausing and resuming.
  if (!c || !c->playing) return;
  c->paused = paused;
  if (!device_ || !c->source) return;
  device_->MakeCurrent();
  if (paused) {
    alSourcePause(c->source);
  } else {
    ALint state = 0;
    alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    // Playing a source that is already playing would restart it from the beginning, so just a
    // paused one is resumed.
    if (state == AL_PAUSED) alSourcePlay(c->source);
  }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  const Channel* c = MainChannel(source);
  if (!c || !c->playing || c->paused) return false;
  // Without a device voice the flags are the whole truth.
  if (!device_ || !c->source) return true;
  device_->MakeCurrent();
  ALint state = 0;
  alGetSourcei(c->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioSystem::Release(AudioSource& source) {
  for (auto it = channels_.begin(); it != channels_.end();) {
    if ((*it)->owner != &source) {
      ++it;
      continue;
    }
    if (device_ && (*it)->source) {
      device_->MakeCurrent();
      alSourceStop((*it)->source);
      alDeleteSources(1, &(*it)->source);
    }
    it = channels_.erase(it);
  }
}

VoiceState AudioSystem::Voice(const AudioSource& source) const {
  VoiceState v;
  const Channel* c = MainChannel(source);
  if (!c) return v;
  v.exists = true;
  v.playing = IsPlaying(source);
  v.paused = c->paused;
  v.gain = std::max(0.0f, source.volume * c->scale);
  v.pitch = std::max(kMinPitch, source.pitch);
  v.lowpass = source.output == "Music";
  if (!device_ || !c->source) return v;
  device_->MakeCurrent();
  // Replaces the computed values with those the device holds, which may lag behind the source's
  // fields until the next Render.
  alGetSourcef(c->source, AL_GAIN, &v.gain);
  alGetSourcef(c->source, AL_PITCH, &v.pitch);
  return v;
}

int AudioSystem::ActiveOneShots(const AudioSource& source) const {
  int n = 0;
  for (const auto& c : channels_) {
    if (c->owner != &source || !c->oneShot || !c->playing) continue;
    if (device_ && c->source) {
      device_->MakeCurrent();
      ALint state = 0;
      alGetSourcei(c->source, AL_SOURCE_STATE, &state);
      // A finished one-shot stays listed until Render removes it, so it is left out of the count
      // here.
      if (state != AL_PLAYING) continue;
    }
    ++n;
  }
  return n;
}

void AudioSystem::SetLowpass(float cutoffHz) {
  // Stored before the device check, so the cut-off is kept even when no filter exists. A request
  // for 500 Hz is held as 1000 Hz, which gives a high-frequency gain of about 0.201.
  lowpassHz_ = std::clamp(cutoffHz, AudioMixer::kMinCutoff, AudioMixer::kMaxCutoff);
  if (!device_ || !device_->hasFilter()) return;
  device_->MakeCurrent();
  alFilterf(device_->filter(), AL_LOWPASS_GAINHF, AudioMixer::LowpassGainHF(lowpassHz_));
  // A source copies the filter's settings when it is attached, so music voices attach it again.
  for (auto& c : channels_) {
    if (c->owner && c->owner->output == "Music") ApplyParams(*c);
  }
}

float AudioSystem::FilterGainHF() const {
  if (!device_ || !device_->hasFilter()) return AudioMixer::LowpassGainHF(lowpassHz_);
  device_->MakeCurrent();
  ALfloat g = 0.0f;
  alGetFilterf(device_->filter(), AL_LOWPASS_GAINHF, &g);
  return g;
}

std::vector<PlayRecord> AudioSystem::TakePlayed() { return std::exchange(pending_, {}); }

std::span<const float> AudioSystem::lastMix() const {
  if (!device_) return {};
  return device_->lastMix();
}

void AudioSystem::AdvanceSilentClock(double dt) {
  for (auto& c : channels_) {
    if (!c->playing || c->paused || !c->clip || !c->owner) continue;
    // Position counts seconds of the clip, not of real time: 0.5 s at pitch 2 moves it by 1 s.
    c->position += dt * std::max(kMinPitch, c->owner->pitch);
    if (c->position >= c->clip->length()) {
      if (c->loop) {
        // Keeps the overshoot so that loops do not drift: 2.25 s into a 2 s clip becomes 0.25 s.
        // The lower bound avoids a division by zero for an empty clip.
        c->position = std::fmod(c->position, std::max(1e-6, double(c->clip->length())));
      } else {
        c->playing = false;
        // The device's voice, not being mixed, is told that it has finished.
        if (device_ && c->source) alSourceStop(c->source);
      }
    }
  }
}

void AudioSystem::SetListening(bool listening) {
  if (listening == listening_) return;
  listening_ = listening;
  if (!listening || !device_) return;
  // The voices pick up where the clock has them.
  device_->MakeCurrent();
  for (auto& c : channels_) {
    if (c->source && c->playing) alSourcef(c->source, AL_SEC_OFFSET, static_cast<ALfloat>(c->position));
  }
}

void AudioSystem::OnApplicationPause(Engine&, bool paused) {
  // Kept apart from the device's own state because Render needs it to stop the clock when there is
  // no device at all.
  devicePaused_ = paused;
  if (device_) device_->SetPaused(paused);
}

void AudioSystem::Render(Engine& engine) {
  // A paused device plays nothing, so no voice advances or finishes.
  const double dt = devicePaused_ ? 0.0 : engine.time().unscaledDeltaTime;
  if (!device_) {
    AdvanceSilentClock(dt);
  } else {
    device_->MakeCurrent();
    // Fields of a source can change at any time, so they are copied to the voices before the mix
    // below.
    for (auto& c : channels_) {
      if (c->source) ApplyParams(*c);
    }
    // Mixing sound nobody reads is skipped; the clock still lets clips finish on time.
    if (device_->loopback() && !listening_) {
      AdvanceSilentClock(dt);
    } else {
      // Returns at once for an output device, which plays without being asked.
      device_->Mix(dt);
    }
  }
  // Finished one-shots give their voice back.
  for (auto it = channels_.begin(); it != channels_.end();) {
    Channel& c = **it;
    bool done = c.oneShot && !c.playing;
    if (c.oneShot && c.playing && device_ && c.source) {
      ALint state = 0;
      alGetSourcei(c.source, AL_SOURCE_STATE, &state);
      // For a voice on the device its state decides, as `playing` stays set when the clip runs
      // out.
      done = state == AL_STOPPED;
    }
    if (!done) {
      ++it;
      continue;
    }
    if (c.source) alDeleteSources(1, &c.source);
    it = channels_.erase(it);
  }
}

void AudioSystem::OnObjectDestroyed(GameObject& object) {
  // Releasing a source twice does no harm: the second call finds no channels left.
  for (AudioSource* s : object.GetComponents<AudioSource>()) Release(*s);
}

}  // namespace platform
