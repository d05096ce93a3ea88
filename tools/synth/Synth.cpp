/*
 * Parses a clip description and renders it to 16-bit samples. ParseParams checks the clip's own
 * keys and hands each layer to ParseLayer. Render then adds the layers one after another into a
 * buffer of doubles: for each sample FrequencyAt gives the pitch and the position within the
 * current note, Envelope::At turns that position into a gain, and Oscillator gives the wave. The
 * low-pass and the scaling to the requested volume run once, on the finished mix. One noise state,
 * started from the seed, passes through all layers in order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace synth {
namespace {

using nlohmann::json;

void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
  if (!j.is_object()) throw std::invalid_argument(where + ": expected an object");
  for (const auto& [key, value] : j.items()) {
    if (!allowed.count(key)) throw std::invalid_argument(where + ": unknown key '" + key + "'");
  }
}

double Number(const json& j, const char* key, double fallback, double lo, double hi, const std::string& where) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) throw std::invalid_argument(where + "." + key + ": expected a number");
  const double v = j[key].get<double>();
  // Written as a negated in-range test so that NaN, which fails every comparison, is refused too.
  if (!(v >= lo && v <= hi)) {
    throw std::invalid_argument(where + "." + key + ": " + std::to_string(v) + " is outside " + std::to_string(lo) +
                                ".." + std::to_string(hi));
  }
  return v;
}

// Phase is counted in cycles, and only its fraction matters. A square with duty 0.3 is high for p
// below 0.3; a triangle runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5 and back. The noise
// state advances only when no other wave matched.
double Oscillator(const std::string& wave, double phase, double duty, std::uint32_t& noise) {
  const double p = phase - std::floor(phase);
  if (wave == "sine") return std::sin(2.0 * std::numbers::pi * p);
  if (wave == "square") return p < duty ? 1.0 : -1.0;
  if (wave == "triangle") return 1.0 - 4.0 * std::abs(p - 0.5);
  if (wave == "saw") return 2.0 * p - 1.0;
  // Noise: xorshift, so a clip renders the same on every machine.
  noise ^= noise << 13;
  noise ^= noise >> 17;
  noise ^= noise << 5;
  // Maps the 32-bit state to between -1 and 1. Xorshift never leaves a state of zero, which is why
  // the parsers take seeds from 1 up.
  return static_cast<double>(noise) / 2147483648.0 - 1.0;
}

// Frequency at t seconds into the layer, and the length of the note sounding then.
double FrequencyAt(const Layer& l, double t, double length, double& noteT, double& noteLength) {
  // Without notes the whole layer counts as one note for the envelope. The sweep moves by equal
  // ratios in equal times: from 440 to 880 Hz it passes about 622 Hz halfway, not 660. Both ends
  // must be above zero for the ratio to work, which ParseLayer enforces.
  if (l.notes.empty()) {
    noteT = t;
    noteLength = length;
    const double k = length > 0 ? std::clamp(t / length, 0.0, 1.0) : 0.0;
    return l.startFrequency * std::pow(l.endFrequency / l.startFrequency, k);
  }
  double begin = 0.0;
  for (const Note& n : l.notes) {
    // A note owns its start but not its end, so a time on the border belongs to the next note.
    if (t < begin + n.duration) {
      noteT = t - begin;
      noteLength = n.duration;
      return n.frequency;
    }
    begin += n.duration;
  }
  // Reached at or past the end of the last note; the 0 makes Render treat it as a rest.
  noteT = noteLength = 0.0;
  return 0.0;
}

}  // namespace

Layer ParseLayer(const json& j, const std::string& where) {
  OnlyKeys(j, {"wave", "frequency", "notes", "duty", "vibrato", "start", "length", "gain", "envelope"}, where);
  Layer l;
  l.wave = j.value("wave", std::string("sine"));
  static const std::set<std::string> kWaves = {"sine", "square", "triangle", "saw", "noise"};
  if (!kWaves.count(l.wave)) throw std::invalid_argument(where + ".wave: unknown wave '" + l.wave + "'");
  if (j.contains("frequency")) {
    const json& f = j["frequency"];
    if (f.is_number()) {
      l.startFrequency = l.endFrequency = f.get<double>();
    } else if (f.is_array() && f.size() == 2 && f[0].is_number() && f[1].is_number()) {
      l.startFrequency = f[0].get<double>();
      l.endFrequency = f[1].get<double>();
    } else {
      throw std::invalid_argument(where + ".frequency: expected hertz or [from, to]");
    }
    if (l.startFrequency <= 0 || l.endFrequency <= 0) throw std::invalid_argument(where + ".frequency: must be > 0");
  }
  if (j.contains("notes")) {
    if (!j["notes"].is_array()) throw std::invalid_argument(where + ".notes: expected [[hertz, seconds], ...]");
    for (const json& n : j["notes"]) {
      if (!n.is_array() || n.size() != 2 || !n[0].is_number() || !n[1].is_number() || n[0].get<double>() < 0 ||
          n[1].get<double>() <= 0) {
        throw std::invalid_argument(where + ".notes: each note is [hertz (0 for a rest), seconds > 0]");
      }
      l.notes.push_back({n[0].get<double>(), n[1].get<double>()});
    }
  }
  l.duty = Number(j, "duty", 0.5, 0.01, 0.99, where);
  if (j.contains("vibrato")) {
    const json& v = j["vibrato"];
    OnlyKeys(v, {"rate", "depth"}, where + ".vibrato");
    l.vibratoRate = Number(v, "rate", 0.0, 0.0, 100.0, where + ".vibrato");
    l.vibratoDepth = Number(v, "depth", 0.0, 0.0, 1.0, where + ".vibrato");
  }
  l.start = Number(j, "start", 0.0, 0.0, 600.0, where);
  // The default of -1 stays negative, which Render reads as "until the clip ends". A length of 0
  // is a real length.
  l.length = Number(j, "length", -1.0, -1.0, 600.0, where);
  l.gain = Number(j, "gain", 1.0, 0.0, 10.0, where);
  if (j.contains("envelope")) {
    const json& e = j["envelope"];
    OnlyKeys(e, {"attack", "decay", "sustain", "release"}, where + ".envelope");
    // The fallbacks are the values already in the layer, so an envelope may name just some of its
    // four keys.
    l.envelope.attack = Number(e, "attack", l.envelope.attack, 0.0, 60.0, where + ".envelope");
    l.envelope.decay = Number(e, "decay", l.envelope.decay, 0.0, 60.0, where + ".envelope");
    l.envelope.sustain = Number(e, "sustain", l.envelope.sustain, 0.0, 1.0, where + ".envelope");
    l.envelope.release = Number(e, "release", l.envelope.release, 0.0, 60.0, where + ".envelope");
  }
  return l;
}

// The release lies inside the note, over its last seconds, and multiplies whatever the other
// stages give. With the defaults and a 0.5 s note, t = 0.03 is halfway through the decay and gives
// 0.85; t = 0.475 is halfway through the release and gives 0.7 * 0.5 = 0.35. In a note shorter
// than its release, the fade is already under way at the start.
double Envelope::At(double t, double length) const {
  if (t < 0 || t > length) return 0.0;
  double g = sustain;
  if (t < attack) g = attack > 0 ? t / attack : 1.0;
  else if (t < attack + decay) g = 1.0 - (1.0 - sustain) * ((t - attack) / decay);
  const double untilEnd = length - t;
  if (untilEnd < release && release > 0) g *= untilEnd / release;
  return g;
}

Params ParseParams(const json& j) {
  OnlyKeys(j, {"sampleRate", "duration", "volume", "lowpass", "seed", "layers"}, "clip");
  Params p;
  p.sampleRate = static_cast<int>(Number(j, "sampleRate", 44100, 8000, 96000, "clip"));
  p.duration = Number(j, "duration", 0.5, 0.001, 600.0, "clip");
  p.volume = Number(j, "volume", 0.8, 0.0, 1.0, "clip");
  p.lowpassHz = Number(j, "lowpass", 0.0, 0.0, 48000.0, "clip");
  p.seed = static_cast<std::uint32_t>(Number(j, "seed", 1, 1, 4294967295.0, "clip"));
  if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
    throw std::invalid_argument("clip.layers: expected at least one layer");
  }
  for (std::size_t i = 0; i < j["layers"].size(); ++i) {
    p.layers.push_back(ParseLayer(j["layers"][i], "clip.layers[" + std::to_string(i) + "]"));
  }
  return p;
}

std::vector<std::int16_t> Render(const Params& p) {
  const auto count = static_cast<std::size_t>(std::ceil(p.duration * p.sampleRate));
  std::vector<double> mix(count, 0.0);
  // Shared by all layers, so adding or moving a noise layer changes the noise of those after it.
  std::uint32_t noise = p.seed;
  for (const Layer& l : p.layers) {
    double length = l.length >= 0 ? l.length : p.duration - l.start;
    if (!l.notes.empty()) {
      double total = 0.0;
      for (const Note& n : l.notes) total += n.duration;
      // A layer ends at its own length or after its last note, whichever comes first. If the layer
      // starts after the clip ends, length is negative and the loop below skips every sample.
      length = std::min(length, total);
    }
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / p.sampleRate - l.start;
      if (t < 0 || t > length) continue;
      double noteT = 0, noteLength = 0;
      double f = FrequencyAt(l, t, length, noteT, noteLength);
      // During a rest the phase stands still and the noise state does not advance.
      if (f <= 0) continue;
      f *= 1.0 + l.vibratoDepth * std::sin(2.0 * std::numbers::pi * l.vibratoRate * t);
      // Phase is summed sample by sample, not computed as f * t, so the wave stays continuous when
      // a sweep, vibrato or new note changes the pitch. 441 Hz at 44100 Hz adds 0.01 cycles a
      // sample.
      phase += f / p.sampleRate;
      mix[i] += l.gain * l.envelope.At(noteT, noteLength) * Oscillator(l.wave, phase, l.duty, noise);
    }
  }
  if (p.lowpassHz > 0) {
    // The share of the gap to the input that the filter closes with each sample: about 0.68 for
    // 8000 Hz at 44100 Hz. Lower cutoffs give smaller shares and a duller sound.
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * p.lowpassHz / p.sampleRate);
    double y = 0.0;
    for (double& s : mix) s = y += a * (s - y);
  }
  // Measured after the low-pass, which changes the peak. The loudest sample then lands on the
  // volume: 0.8 becomes 26214. A silent mix keeps a scale of 0, which avoids dividing by zero.
  double peak = 0.0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  const double scale = peak > 0 ? p.volume / peak : 0.0;
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
  }
  return out;
}

}  // namespace synth
