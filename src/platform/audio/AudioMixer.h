#pragma once
// The game's audio mixer as seen by components: named exposed parameters. The one parameter is
// "Lowpass", the cut-off in hertz (1000..22000) of the low-pass filter on the "Music" group.
//
// Mapping to the device: OpenAL's EFX low-pass is a shelf that keeps frequencies below its
// 5 kHz reference at `gain` and scales those above by `gainHF`. A cut-off fc is turned into the
// attenuation a first-order low-pass with that cut-off has at the reference frequency,
// normalised so that the top of the range leaves the music untouched:
//   gainHF(fc) = H(fc) / H(22000),  H(fc) = 1 / sqrt(1 + (5000 / fc)^2)
// which gives 1000 Hz → 0.201, 1300 Hz → 0.258, 5000 Hz → 0.725, 22000 Hz → 1.0.
#include <string>

#include "platform/data/ValueCodec.h"

namespace platform {

class AudioMixer {
 public:
  static constexpr float kMinCutoff = 1000.0f;
  static constexpr float kMaxCutoff = 22000.0f;
  static constexpr float kReferenceHz = 5000.0f;

  explicit AudioMixer(std::string mixerName = "Main") : name(std::move(mixerName)) {}

  // False (with a warning in the log) for an unknown parameter or a value that is not a number.
  // Values are clamped to the range.
  bool SetFloat(const std::string& parameter, float value) const;
  bool GetFloat(const std::string& parameter, float& value) const;

  // The EFX high-frequency gain used for a cut-off.
  static float LowpassGainHF(float cutoffHz);

  std::string name;
};

// A mixer in data is its name: "Main".
template <>
struct ValueCodec<AudioMixer> {
  static const char* Kind() { return "audio mixer"; }
  static void Read(const nlohmann::json& j, AudioMixer& out, ReadContext& ctx);
  static nlohmann::json Write(const AudioMixer& m) { return m.name; }
};

}  // namespace platform
