/*
 * Passes the mixer's one parameter on to the current engine's AudioSystem, which holds the
 * cut-off; the mixer itself stores only its name. LowpassGainHF is the conversion that AudioSystem
 * uses to set the filter.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr const char* kLowpass = "Lowpass";

float FirstOrderGain(float cutoffHz) {
  const float ratio = AudioMixer::kReferenceHz / cutoffHz;
  return 1.0f / std::sqrt(1.0f + ratio * ratio);
}

}  // namespace

float AudioMixer::LowpassGainHF(float cutoffHz) {
  const float fc = std::clamp(cutoffHz, kMinCutoff, kMaxCutoff);
  // For 1000 Hz this is 0.196 / 0.975, about 0.201. The min keeps rounding from lifting the gain
  // above 1.
  return std::min(1.0f, FirstOrderGain(fc) / FirstOrderGain(kMaxCutoff));
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) const {
  if (parameter != kLowpass) {
    Log::Warning("Audio mixer '" + name + "' has no exposed parameter '" + parameter + "'");
    return false;
  }
  // NaN would pass through std::clamp unchanged, so it has to be stopped before it reaches the
  // system.
  if (!std::isfinite(value)) {
    Log::Warning("Audio mixer '" + name + "': \"" + parameter + "\" needs a number of hertz; the cut-off stays as it was");
    return false;
  }
  Engine* e = Engine::TryCurrent();
  if (!e) return false;
  e->System<AudioSystem>().SetLowpass(value);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
  if (parameter != kLowpass) return false;
  Engine* e = Engine::TryCurrent();
  // Without an engine the answer is the fully open cut-off.
  value = e ? e->System<AudioSystem>().lowpass() : kMaxCutoff;
  return true;
}

void ValueCodec<AudioMixer>::Read(const nlohmann::json& j, AudioMixer& out, ReadContext& ctx) {
  if (!j.is_string() || j.get<std::string>().empty()) ctx.Fail("expected the mixer's name, got " + j.dump());
  out.name = j.get<std::string>();
}

}  // namespace platform
