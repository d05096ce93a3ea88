// Sources on the silent loopback device of headless runs: what plays, what the device gets, and
// the music low-pass, measured on the mixed samples.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "support/EngineFixture.h"
#include "support/FieldCheck.h"

namespace {

using platform::AudioClip;
using platform::AudioMixer;
using platform::AudioSource;
using platform::AudioSystem;

// A mono 16-bit sine wave written as a WAV file.
std::filesystem::path WriteSine(const testsupport::TempDir& dir, const std::string& name, double hz, double seconds) {
  // At this rate and the 60 frames a second the tests count on, one frame is 735 samples.
  const int rate = 44100;
  const auto n = static_cast<std::uint32_t>(rate * seconds);
  const auto file = dir.path() / (name + ".wav");
  std::ofstream out(file, std::ios::binary);
  // Writes the low byte first whatever the host's byte order, as WAV wants: 44100 is 0xAC44 and
  // goes out in four bytes as 44 AC 00 00.
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data header make 36, then two bytes a sample.
  put(36 + n * 2, 4);
  out.write("WAVEfmt ", 8);
  // A 16-byte PCM format chunk: one channel, the rate, bytes per second, bytes per sample frame,
  // bits per sample. The order and widths are fixed by the format.
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  out.write("data", 4);
  put(n * 2, 4);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Half of full scale, so the peaks are near 16383 and stay well inside 16 bits.
    const double s = 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / rate);
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)), 2);
  }
  return file;
}

class AudioTest : public testsupport::EngineTest {
 protected:
  AudioSystem& audio() { return engine().System<AudioSystem>(); }

  // `fields` is spliced in straight after the type, so it has to begin with a comma or be empty;
  // otherwise the scene is not valid JSON.
  AudioSource& LoadSource(const std::string& fields) {
    LoadSceneText(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource")" + fields + "}]}]}");
    return *engine().Find("Speaker")->GetComponent<AudioSource>();
  }

  // Left-channel samples mixed over `frames` frames.
  std::vector<float> Listen(int frames) {
    // Listening stays on after the call, so later steps of the same test are mixed as well.
    audio().SetListening(true);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
      Step(1);
      const auto mix = audio().lastMix();
      // The block is interleaved stereo, left sample first, so the even indexes are the left
      // channel. It is collected after each step because lastMix() holds the last block only.
      for (std::size_t s = 0; s < mix.size(); s += 2) left.push_back(mix[s]);
    }
    return left;
  }

  // Counts sign changes, with zero taken as positive. A sine has two a cycle, so 441 Hz over 30
  // frames (0.5 s) gives about 441; for recordings of equal length the ratio of counts is the
  // ratio of frequencies.
  static int Crossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
  }
  // The level of a recording. An empty one gives 0 instead of a division by zero.
  static double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / s.size());
  }
};

TEST_F(AudioTest, HeadlessRunsMixIntoMemory) {
  EXPECT_TRUE(audio().hasDevice());
  EXPECT_TRUE(audio().loopback());
}

// Nothing listens by default: no block is mixed, yet a sound starts, plays for its length on the
// frame clock and gives its voice back, as it would with the mix on.
TEST_F(AudioTest, UnheardVoicesFollowTheClockWithoutMixing) {
  AudioSource& s = LoadSource(R"(, "clip": "jump")");
  const float length = AudioClip::Find("jump")->length();
  ASSERT_GT(length, 0.05f);
  s.Play();
  s.PlayOneShot(AudioClip::Find("jump"), 1.0f);
  // For 0.18 s this is int(10.8) - 1 = 9 frames, or 0.15 s, still inside the clip; the 3 frames
  // stepped later reach 0.2 s, past its end. The length check above keeps the count at 2 or more.
  const int framesBeforeEnd = static_cast<int>(length * 60.0f) - 1;
  Step(framesBeforeEnd);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio().ActiveOneShots(s), 1);
  Step(3);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio().ActiveOneShots(s), 0);
  EXPECT_TRUE(audio().lastMix().empty());
  EXPECT_FALSE(audio().listening());
}

TEST_F(AudioTest, OneShotsInTheSameFrameAllPlayWithoutCuttingTheClip) {
  AudioSource& s = LoadSource(R"(, "clip": "menu_music", "loop": true, "volume": 0.5)");
  Step(1);
  ASSERT_TRUE(s.isPlaying());
  s.PlayOneShot(AudioClip::Find("jump"), 0.5f);
  s.PlayOneShot(AudioClip::Find("coin"), 10.0f);
  Step(1);
  EXPECT_EQ(audio().ActiveOneShots(s), 2);
  EXPECT_TRUE(s.isPlaying());
  const auto& played = audio().played();
  // The music started by playOnAwake is the first entry, so the list keeps starts from before the
  // latest frame.
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "menu_music");
  EXPECT_FALSE(played[0].oneShot);
  EXPECT_EQ(played[1].clip, "jump");
  EXPECT_FLOAT_EQ(played[1].volumeScale, 0.5f);
  EXPECT_EQ(played[2].clip, "coin");
  // The log holds the scale as it was asked for; the limit on loudness shows only in the sound
  // itself.
  EXPECT_FLOAT_EQ(played[2].volumeScale, 10.0f);
  EXPECT_EQ(played[1].frame, played[2].frame);
  EXPECT_EQ(played[1].source, "Speaker");
  // The one-shots finish and give their voices back; the looping clip goes on.
  RunFor(0.5);
  EXPECT_EQ(audio().ActiveOneShots(s), 0);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioTest, VolumeAndPitchReachTheDevice) {
  const auto file = WriteSine(temp, "tone", 441.0, 2.0);
  AudioSource& s = LoadSource(R"(, "playOnAwake": false)");
  s.clip = AudioClip::LoadFile(file, "tone");
  s.Play();
  // Set after Play(), so the step has to carry both values to a voice that is already running.
  s.volume = 0.25f;
  s.pitch = 2.0f;
  Step(1);
  const platform::VoiceState v = audio().Voice(s);
  EXPECT_FLOAT_EQ(v.gain, 0.25f);
  EXPECT_FLOAT_EQ(v.pitch, 2.0f);
  EXPECT_EQ(audio().played().back().clip, "tone");

  // Heard: pitch 2 doubles the frequency, a quarter of the volume a quarter of the level.
  const auto high = Listen(30);
  s.pitch = 1.0f;
  s.volume = 1.0f;
  Step(1);
  const auto normal = Listen(30);
  EXPECT_NEAR(double(Crossings(high)) / Crossings(normal), 2.0, 0.05);
  EXPECT_NEAR(Rms(high) / Rms(normal), 0.25, 0.03);
}

TEST_F(AudioTest, AVolumeScaleAboveOneIsLimitedToFullVolume) {
  const auto tone = AudioClip::LoadFile(WriteSine(temp, "tone", 441.0, 1.0), "tone");
  AudioSource& s = LoadSource(R"(, "playOnAwake": false)");
  // Plays one one-shot and measures its first third of a second or so. The run of 1 s afterwards
  // lets the 1 s tone end, or it would add to the level of the next call.
  auto level = [&](float volume, float scale) {
    s.volume = volume;
    s.PlayOneShot(tone, scale);
    Step(1);
    const double rms = Rms(Listen(20));
    RunFor(1.0);
    return rms;
  };
  const double full = level(1.0f, 1.0f);
  EXPECT_NEAR(level(0.5f, 1.0f) / full, 0.5, 0.03);
  // 0.1 * 10 is exactly full volume, while 1 * 10 in the next line would be ten times that and is
  // held to the same level.
  EXPECT_NEAR(level(0.1f, 10.0f) / full, 1.0, 0.03);
  EXPECT_NEAR(level(1.0f, 10.0f) / full, 1.0, 0.03);
}

TEST_F(AudioTest, PlayStopPauseAndTheEndOfAClip) {
  AudioSource& s = LoadSource(R"(, "clip": "jump", "playOnAwake": false)");
  Step(1);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  s.Pause();
  // Much longer than the 0.18 s clip, so that it still plays after UnPause() shows the pause used
  // up none of it.
  RunFor(0.5);
  EXPECT_FALSE(s.isPlaying());
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  // The clip is 0.18 s long and not looping.
  RunFor(0.3);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheSceneAndDisablingStops) {
  AudioSource& s = LoadSource(R"(, "clip": "menu_music", "loop": true)");
  EXPECT_TRUE(s.isPlaying());
  // No step follows: the source has to stop within the call.
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, TheLowpassParameterDrivesTheMusicFilter) {
  struct Case {
    float hz;
    float gainHF;
  };
  const AudioMixer mixer;
  // The last two cutoffs lie outside 1000 to 22000 and are clamped, so 200 has the gain of 1000
  // and 48000 that of 22000.
  for (const Case& c : {Case{1000, 0.2011f}, Case{1300, 0.2580f}, Case{5000, 0.7251f}, Case{22000, 1.0f},
                        Case{200, 0.2011f}, Case{48000, 1.0f}}) {
    ASSERT_TRUE(mixer.SetFloat("Lowpass", c.hz));
    EXPECT_NEAR(audio().FilterGainHF(), c.gainHF, 1e-3) << c.hz;
    float back = 0;
    ASSERT_TRUE(mixer.GetFloat("Lowpass", back));
    EXPECT_FLOAT_EQ(back, std::clamp(c.hz, 1000.0f, 22000.0f));
  }
  EXPECT_FALSE(mixer.SetFloat("Volume", 1.0f));
  EXPECT_FALSE(mixer.SetFloat("Lowpass", std::nanf("")));
  // Both refused calls left the cutoff where the last case put it, at 22000 after clamping 48000.
  EXPECT_FLOAT_EQ(audio().lowpass(), 22000.0f);
  EXPECT_NEAR(audio().FilterGainHF(), 1.0f, 1e-3);

  // Heard: a 9 kHz tone on the music loses most of its level at 1000 Hz; an effect does not.
  const auto file = WriteSine(temp, "hiss", 9000.0, 3.0);
  AudioSource& music = LoadSource(R"(, "playOnAwake": false, "loop": true, "output": "Music")");
  music.clip = AudioClip::LoadFile(file, "hiss");
  mixer.SetFloat("Lowpass", 22000);
  music.Play();
  Step(2);
  const double open = Rms(Listen(20));
  mixer.SetFloat("Lowpass", 1000);
  Step(2);
  const double closed = Rms(Listen(20));
  EXPECT_LT(closed / open, 0.35);
  // The cutoff is still 1000 here; only the output changes, and the level comes back because the
  // filter acts on the music output alone.
  music.output = "Effects";
  Step(2);
  EXPECT_NEAR(Rms(Listen(20)) / open, 1.0, 0.05);
}

TEST_F(AudioTest, ClipsComeFromTheSynthesisedSetAndMissingOnesAreDataErrors) {
  const auto jump = AudioClip::Find("jump");
  // The extension is optional: both names give the same clip.
  EXPECT_EQ(jump, AudioClip::Find("jump.wav"));
  EXPECT_NEAR(jump->length(), 0.18f, 0.001f);
  EXPECT_EQ(jump->channels(), 1);
  try {
    LoadSource(R"(, "clip": "no_such_clip")");
    FAIL() << "loaded a scene with a missing clip";
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_clip"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos);
  }
  EXPECT_THROW(AudioClip::LoadFile(temp.Write("bad.wav", "not a wav"), "bad"), std::runtime_error);
}

}  // namespace

namespace {

// OpenAL takes no pitch of 0 or below and no negative gain.
TEST(AudioValues, NegativeVolumesAndPitchesOfZeroAreRefused) {
  // Zero volume is allowed and is the bound itself, while pitch has to be above 0 and is tried at
  // 0.01.
  const testsupport::FieldBound rows[] = {
      {"AudioSource", "volume", "0", "-0.15", "must be 0 or more, got -0.15"},
      {"AudioSource", "pitch", "0.01", "0", "must be more than 0, got 0"},
  };
  testsupport::ExpectBounds(rows);
}

}  // namespace
