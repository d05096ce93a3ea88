/*
 * Turns a JSON score into Params that Render can play, then renders it as a loop. ParseMusic reads
 * instruments with ParseLayer and patterns with ParsePattern, which gets its pitches from
 * NoteFrequency. For each track it joins the listed patterns into one run of steps, and
 * TrackLayers splits that run into layers, one for each voice. Instruments and patterns are read
 * before the tracks because tracks look them up by name. RenderLoop takes the finished Music and
 * works on a copy of its Params.
 */
#include "Sequencer.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace synth {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& why) { throw std::invalid_argument(where + ": " + why); }

void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
  for (const auto& [key, value] : j.items()) {
    if (!allowed.count(key)) Fail(where, "unknown key '" + key + "'");
  }
}

// The contains test comes first because operator[] on a const json needs the key to exist. A
// missing key gives the fallback without a range check, and both bounds are themselves allowed.
double Number(const json& j, const char* key, double fallback, double lo, double hi, const std::string& where) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number() || j[key].get<double>() < lo || j[key].get<double>() > hi) {
    Fail(where + "." + key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  return j[key].get<double>();
}

// One step of a pattern: the notes that start there (empty for a rest), or a hold.
struct Step {
  bool hold = false;
  std::vector<double> notes;
};

// Tokens are split on white space, giving one Step for each token other than "|". Because a hold
// cannot come first, TrackLayers has an entry to extend wherever a pattern lands in a track, and a
// hold cannot carry a note over from the pattern before. Empty text gives no steps; ParseMusic
// objects only if the whole track ends up empty.
std::vector<Step> ParsePattern(const std::string& text, const std::string& where) {
  std::vector<Step> steps;
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    if (token == "|") continue;
    Step s;
    if (token == "~") {
      if (steps.empty()) Fail(where, "a pattern cannot start with a hold '~'");
      s.hold = true;
    } else if (token == "x") {
      // Any frequency above zero would do: Render treats 0 as a rest and skips it, and the noise
      // wave does not depend on pitch.
      s.notes.push_back(1.0);
    } else if (token != "-") {
      std::istringstream chord(token);
      for (std::string note; std::getline(chord, note, '+');) {
        try {
          s.notes.push_back(NoteFrequency(note));
        } catch (const std::invalid_argument& e) {
          Fail(where, e.what());
        }
      }
    }
    steps.push_back(s);
  }
  return steps;
}

// The voices of a track: one layer for each note a chord of it holds at once.
std::vector<Layer> TrackLayers(const Layer& instrument, const std::vector<Step>& steps, double stepSeconds) {
  std::size_t voices = 1;
  for (const Step& s : steps) voices = std::max(voices, s.notes.size());
  std::vector<Layer> out(voices, instrument);
  for (Layer& l : out) l.notes.clear();
  for (const Step& s : steps) {
    for (std::size_t v = 0; v < voices; ++v) {
      if (s.hold) {
        // A hold lengthens the last entry of every voice. With 0.25 s steps, "C5+E5 ~ -" gives the
        // first voice C5 for 0.5 s and the second E5 for 0.5 s, then both a rest of 0.25 s. A hold
        // after a rest makes the rest longer.
        out[v].notes.back().duration += stepSeconds;
      } else {
        // Voices beyond the size of this chord get a rest of the same length, so all voices stay
        // aligned and last equally long.
        out[v].notes.push_back({v < s.notes.size() ? s.notes[v] : 0.0, stepSeconds});
      }
    }
  }
  return out;
}

}  // namespace

double NoteFrequency(const std::string& name) {
  // Semitones from the A of the same octave. An octave starts at C, so C to G lie below A and only
  // B lies above it.
  static const std::map<char, int> kSemitone = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                {'G', -2}, {'A', 0},  {'B', 2}};
  const auto bad = [&] { return std::invalid_argument("'" + name + "' is not a note such as C4, F#3 or Bb2"); };
  if (name.size() < 2 || !kSemitone.count(name[0])) throw bad();
  int semitone = kSemitone.at(name[0]);
  std::size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // Exactly one digit must be left, so "C10" fails. The length test comes first and also catches
  // "C#", where i is already at the end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') throw bad();
  const int octave = name[i] - '0';
  // Each semitone is a factor of 2^(1/12). Bb2 gives 2 - 1 + 12 * (2 - 4) = -23, so 440 *
  // 2^(-23/12), about 116.5 Hz.
  return 440.0 * std::pow(2.0, (semitone + 12 * (octave - 4)) / 12.0);
}

Music ParseMusic(const json& j) {
  OnlyKeys(j, {"tempo", "volume", "lowpass", "seed", "sampleRate", "instruments", "patterns", "tracks"}, "music");
  Music m;
  m.once.sampleRate = static_cast<int>(Number(j, "sampleRate", 44100, 8000, 96000, "music"));
  m.once.volume = Number(j, "volume", 0.5, 0.0, 0.89, "music");
  m.once.lowpassHz = Number(j, "lowpass", 0.0, 0.0, 48000.0, "music");
  m.once.seed = static_cast<std::uint32_t>(Number(j, "seed", 1, 1, 4294967295.0, "music"));
  // Seconds in a beat: 0.5 at tempo 120, so a step of 0.5 beats lasts 0.25 s.
  const double beat = 60.0 / Number(j, "tempo", 120, 30, 300, "music");

  std::map<std::string, Layer> instruments;
  if (!j.contains("instruments") || !j["instruments"].is_object()) Fail("music.instruments", "expected an object");
  for (const auto& [name, spec] : j["instruments"].items()) {
    // ParseLayer would accept both keys, so they have to be refused before it is called.
    if (spec.contains("notes") || spec.contains("frequency")) {
      Fail("music.instruments." + name, "an instrument takes its notes from the patterns");
    }
    instruments[name] = ParseLayer(spec, "music.instruments." + name);
  }
  std::map<std::string, std::vector<Step>> patterns;
  if (!j.contains("patterns") || !j["patterns"].is_object()) Fail("music.patterns", "expected an object");
  for (const auto& [name, text] : j["patterns"].items()) {
    if (!text.is_string()) Fail("music.patterns." + name, "expected a string of notes");
    patterns[name] = ParsePattern(text.get<std::string>(), "music.patterns." + name);
  }
  if (!j.contains("tracks") || !j["tracks"].is_array() || j["tracks"].empty()) {
    Fail("music.tracks", "expected at least one track");
  }
  // Negative means no track has been measured yet. A real length is above zero, since a track
  // needs at least one step.
  m.loopLength = -1.0;
  for (std::size_t t = 0; t < j["tracks"].size(); ++t) {
    const json& track = j["tracks"][t];
    const std::string where = "music.tracks[" + std::to_string(t) + "]";
    OnlyKeys(track, {"instrument", "step", "play", "gain"}, where);
    const std::string instrument = track.value("instrument", "");
    if (!instruments.count(instrument)) Fail(where + ".instrument", "no instrument named '" + instrument + "'");
    const double stepSeconds = Number(track, "step", 0.5, 1.0 / 64, 64, where) * beat;
    if (!track.contains("play") || !track["play"].is_array()) Fail(where + ".play", "expected a list of pattern names");
    std::vector<Step> steps;
    for (const json& name : track["play"]) {
      if (!name.is_string() || !patterns.count(name.get<std::string>())) {
        Fail(where + ".play", "no pattern named " + name.dump());
      }
      const auto& p = patterns[name.get<std::string>()];
      steps.insert(steps.end(), p.begin(), p.end());
    }
    if (steps.empty()) Fail(where + ".play", "the track plays nothing");
    const double length = static_cast<double>(steps.size()) * stepSeconds;
    if (m.loopLength < 0) m.loopLength = length;
    // Tracks may reach the same length differently, such as 16 steps of 0.25 s and 8 of 0.5 s. The
    // tolerance absorbs rounding in those products.
    if (std::abs(length - m.loopLength) > 1e-9) {
      Fail(where, "lasts " + std::to_string(length) + " s but the first track " + std::to_string(m.loopLength) + " s");
    }
    // A copy, so this track's gain does not carry over to other tracks on the same instrument.
    Layer layer = instruments[instrument];
    layer.gain *= Number(track, "gain", 1.0, 0.0, 10.0, where);
    for (Layer& l : TrackLayers(layer, steps, stepSeconds)) m.once.layers.push_back(std::move(l));
  }
  m.once.duration = m.loopLength;
  return m;
}

// The notes must be doubled along with the duration, because Render stops a layer when its notes
// run out and the second pass would otherwise be silent.
std::vector<std::int16_t> RenderLoop(const Music& m) {
  Params twice = m.once;
  twice.duration = 2.0 * m.loopLength;
  for (Layer& l : twice.layers) {
    const std::vector<Note> once = l.notes;
    l.notes.insert(l.notes.end(), once.begin(), once.end());
  }
  const std::vector<std::int16_t> all = Render(twice);
  // Counted back from the end: a 2 s loop at 44100 Hz renders 176400 samples and keeps the last
  // 88200. The min keeps the start iterator inside the buffer.
  const auto n = static_cast<std::size_t>(std::llround(m.loopLength * m.once.sampleRate));
  return std::vector<std::int16_t>(all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end());
}

}  // namespace synth
