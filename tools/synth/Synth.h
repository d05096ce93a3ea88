#pragma once
// Renders a sound clip from its parameter file: layers of oscillators (sine, square, triangle,
// saw, noise), each with a pitch sweep or a note sequence, vibrato and an ADSR envelope, mixed,
// optionally smoothed by a one-pole low-pass, and normalised to the clip's volume.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace synth {

struct Envelope {
  double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
  // Gain at time t of a note that lasts `length` seconds.
  double At(double t, double length) const;
};

struct Note {
  double frequency = 0.0;  // 0 is a rest
  double duration = 0.0;
};

struct Layer {
  std::string wave = "sine";
  double startFrequency = 440.0, endFrequency = 440.0;
  std::vector<Note> notes;  // when set, replaces the sweep
  double duty = 0.5;
  double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, fraction of the frequency
  double start = 0.0;                            // seconds into the clip
  double length = -1.0;                          // < 0: to the end of the clip
  double gain = 1.0;
  Envelope envelope;
};

struct Params {
  int sampleRate = 44100;
  double duration = 0.5;
  double volume = 0.8;
  double lowpassHz = 0.0;  // 0: none
  std::uint32_t seed = 1;
  std::vector<Layer> layers;
};

// Throws std::invalid_argument naming the key for a bad parameter.
Params ParseParams(const nlohmann::json& j);
Layer ParseLayer(const nlohmann::json& j, const std::string& where);
std::vector<std::int16_t> Render(const Params& p);

}  // namespace synth
