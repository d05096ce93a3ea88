/*
 * Passes a source's play, stop and pause requests to the engine's AudioSystem, which holds the
 * actual voices. The component itself keeps just the settings, and its lifecycle callbacks start,
 * stop and finally release its sound. The registration at the end exposes the settings and the
 * parameterless operations to data.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace platform {
namespace {

// Prefers the engine that owns the object, since several may live at once, and falls back to the
// current one. With neither, the result is null and the calls below do nothing.
AudioSystem* SystemOf(const AudioSource& s) {
  Engine* e = s.hasObject() && s.gameObject().engine() ? s.gameObject().engine() : Engine::TryCurrent();
  return e ? &e->System<AudioSystem>() : nullptr;
}

}  // namespace

void AudioSource::Play() {
  if (AudioSystem* a = SystemOf(*this)) a->Play(*this);
}

void AudioSource::Stop() {
  if (AudioSystem* a = SystemOf(*this)) a->Stop(*this);
}

void AudioSource::Pause() {
  if (AudioSystem* a = SystemOf(*this)) a->Pause(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* a = SystemOf(*this)) a->Pause(*this, false);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* a = SystemOf(*this);
  return a && a->IsPlaying(*this);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (AudioSystem* a = SystemOf(*this)) a->PlayOneShot(*this, oneShot, volumeScale);
}

void AudioSource::OnCreate() {
  // The system exists before the first sound so the device is opened at load, not mid-run.
  SystemOf(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Ends the source's own clip; one-shots already started play out.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  // Voices point back at this source, so all of them, one-shots included, must go before it does.
  if (AudioSystem* a = SystemOf(*this)) a->Release(*this);
}

PLATFORM_REGISTER_COMPONENT(AudioSource) {
  type.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume).Min(0)
      .Field("pitch", &AudioSource::pitch).Positive()
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("output", &AudioSource::output)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
}

}  // namespace platform
