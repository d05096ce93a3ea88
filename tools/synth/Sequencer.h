#pragma once
// Music as note patterns: a tempo, instruments (a layer's wave, envelope and gain), named
// patterns of note names, and tracks that play a list of patterns on an instrument. Every track
// lasts the whole loop. The loop is rendered twice over and the second pass kept, so whatever
// runs across the seam (a release, the low-pass) is the same at both ends: it loops without a
// click.
//
//   {"tempo": 120, "volume": 0.5, "lowpass": 8000,
//    "instruments": {"lead": {"wave": "square", "duty": 0.3, "gain": 0.5, "envelope": {...}}},
//    "patterns": {"a": "C5 E5 G5 - | C5+E5 ~ ~ -"},
//    "tracks": [{"instrument": "lead", "step": 0.5, "play": ["a", "a"]}]}
//
// A pattern is one token a step (`step` beats): a note (C4, F#3, Bb2; "+" joins a chord), "-"
// a rest, "~" holds the note before, "x" a hit for noise; "|" marks bars and is ignored.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Synth.h"

namespace synth {

struct Music {
  Params once;        // one pass of the loop
  double loopLength;  // seconds
};

// Throws std::invalid_argument naming the key for a bad file.
Music ParseMusic(const nlohmann::json& j);
// The loop, ready to repeat end to end.
std::vector<std::int16_t> RenderLoop(const Music& m);
// Frequency of a note name ("A4" = 440 Hz, "C#5", "Eb3"); throws for anything else.
double NoteFrequency(const std::string& name);

}  // namespace synth
