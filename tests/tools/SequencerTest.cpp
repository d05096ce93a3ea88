// The music sequencer: note names, patterns laid end to end, and loops that repeat without a
// click and peak below -1 dBFS, the shipped themes among them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Sequencer.h"

namespace {

using nlohmann::json;

TEST(SequencerTest, NoteNamesGiveTheirFrequencies) {
  const struct {
    const char* name;
    double hertz;
  } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
               {"B3", 246.9417}, {"E2", 82.4069}, {"Bb1", 58.2705}};
  for (const auto& c : cases) EXPECT_NEAR(synth::NoteFrequency(c.name), c.hertz, 1e-3) << c.name;
  for (const char* bad : {"H4", "A", "A10", "C#", "a4", "Cb"}) {
    EXPECT_THROW(synth::NoteFrequency(bad), std::invalid_argument) << bad;
  }
}

json Tune() {
  return json::parse(R"({"tempo": 120, "volume": 0.8, "sampleRate": 8000,
    "instruments": {"lead": {"wave": "square"}, "bass": {"wave": "sine"}},
    "patterns": {"a": "C5 ~ E5+G5 - | x ~ ~ ~", "b": "C3 G3"},
    "tracks": [{"instrument": "lead", "step": 0.5, "play": ["a"]},
               {"instrument": "bass", "step": 2, "play": ["b"]}]})");
}

TEST(SequencerTest, PatternsBecomeNotesHeldByTildesWithAVoicePerChordNote) {
  const synth::Music m = synth::ParseMusic(Tune());
  // Eight eighth notes at 120 beats a minute: two seconds.
  EXPECT_DOUBLE_EQ(m.loopLength, 2.0);
  ASSERT_EQ(m.once.layers.size(), 3u);  // the lead's two voices and the bass
  const auto& first = m.once.layers[0].notes;
  ASSERT_EQ(first.size(), 4u);
  EXPECT_NEAR(first[0].frequency, 523.25, 0.01);
  EXPECT_DOUBLE_EQ(first[0].duration, 0.5);   // C5 held for a second step
  EXPECT_NEAR(first[1].frequency, 659.26, 0.01);
  EXPECT_DOUBLE_EQ(first[2].frequency, 0.0);  // the rest
  EXPECT_DOUBLE_EQ(first[3].duration, 1.0);   // "x" held for three more steps
  const auto& second = m.once.layers[1].notes;
  EXPECT_DOUBLE_EQ(second[0].frequency, 0.0);  // silent while the lead plays one note
  EXPECT_NEAR(second[1].frequency, 783.99, 0.01);
  EXPECT_DOUBLE_EQ(m.once.layers[2].notes[1].duration, 1.0);
}

TEST(SequencerTest, AFaultyFileNamesWhatIsWrong) {
  const struct {
    const char* path;
    json value;
    const char* expected;
  } cases[] = {
      {"/tracks/1/play/0", "missing", "no pattern named \"missing\""},
      {"/tracks/1/step", 1, "lasts 1.000000 s but the first track 2.000000 s"},
      {"/tracks/0/instrument", "drum", "no instrument named 'drum'"},
      {"/patterns/a", "~ C4", "cannot start with a hold"},
      {"/patterns/b", "C3 Q3", "'Q3' is not a note"},
      {"/volume", 0.95, "music.volume"},
      {"/instruments/lead/notes", json::array(), "takes its notes from the patterns"},
  };
  for (const auto& c : cases) {
    json tune = Tune();
    tune[json::json_pointer(c.path)] = c.value;
    try {
      synth::ParseMusic(tune);
      ADD_FAILURE() << c.path << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.path << ": " << e.what();
    }
  }
}

// Peak below -1 dBFS, and the step from the last sample back to the first no larger than the
// steps inside the loop: nothing to hear at the seam.
void ExpectCleanLoop(const std::vector<std::int16_t>& s, const std::string& what) {
  ASSERT_GT(s.size(), 1000u) << what;
  int peak = 0, largestStep = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    if (i > 0) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  }
  EXPECT_LT(20.0 * std::log10(peak / 32767.0), -1.0) << what;
  EXPECT_GT(peak, 32767 / 4) << what << " is nearly silent";
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << what;
}

TEST(SequencerTest, ALoopIsExactlyItsLengthAndRepeatsCleanly) {
  const synth::Music m = synth::ParseMusic(Tune());
  const auto loop = synth::RenderLoop(m);
  EXPECT_EQ(loop.size(), 16000u);
  ExpectCleanLoop(loop, "the test tune");
}

TEST(SequencerTest, EveryShippedThemeLoopsCleanly) {
  int themes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TC_ASSETS_DIR) / "audio")) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 11 || name.compare(name.size() - 11, 11, ".music.json") != 0) continue;
    ++themes;
    std::ifstream in(entry.path());
    const synth::Music m = synth::ParseMusic(json::parse(in));
    EXPECT_GT(m.loopLength, 8.0) << name << " is a short loop to hear over and over";
    ExpectCleanLoop(synth::RenderLoop(m), name);
  }
  EXPECT_GE(themes, 5) << "a menu theme and one for each of the four zones";
}

}  // namespace
