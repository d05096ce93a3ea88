// The audio device while the application is in the background: nothing sounds and no voice moves
// on, and coming back every voice goes on from where it was. On the loopback device of headless
// runs, and on an output device (OpenAL Soft's null backend) through ALC_SOFT_pause_device.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"

namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::AudioSystem;

class AudioPauseTest : public testsupport::EngineTest {
 protected:
  AudioSystem& audio() { return engine().System<AudioSystem>(); }
  AudioSource& Speaker() {
    LoadSceneText(R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "jump", "playOnAwake": false}]}]})");
    return *engine().Find("Speaker")->GetComponent<AudioSource>();
  }
  // The loudest sample of the last mixed block; -1 when no block was mixed.
  float Peak() {
    const auto mix = audio().lastMix();
    if (mix.empty()) return -1.0f;
    float peak = 0.0f;
    for (const float s : mix) peak = std::max(peak, std::fabs(s));
    return peak;
  }
};

// "jump" lasts 0.18 s: 0.05 s of it is heard before the pause and the rest after, however long
// the application stays away.
TEST_F(AudioPauseTest, VoicesHoldStillInTheBackgroundAndGoOnAfter) {
  AudioSource& s = Speaker();
  Step(1);
  audio().SetListening(true);
  s.Play();
  s.PlayOneShot(AudioClip::Find("jump"), 1.0f);
  Step(3);
  ASSERT_GT(Peak(), 0.01f);
  engine().ApplicationPause(true);
  EXPECT_TRUE(audio().devicePaused());
  for (int frame = 0; frame < 120; ++frame) {
    Step(1);
    ASSERT_EQ(Peak(), -1.0f) << "a paused device mixes nothing, frame " << frame;
  }
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio().ActiveOneShots(s), 1);
  engine().ApplicationPause(false);
  EXPECT_FALSE(audio().devicePaused());
  Step(6);
  EXPECT_GT(Peak(), 0.01f);
  EXPECT_TRUE(s.isPlaying()) << "0.1 s of the clip's 0.13 s left have played";
  Step(4);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio().ActiveOneShots(s), 0);
}

// Unheard voices keep to the frame clock; that clock stops for them too.
TEST_F(AudioPauseTest, UnheardVoicesDoNotRunOutWhilePaused) {
  AudioSource& s = Speaker();
  s.Play();
  engine().ApplicationPause(true);
  RunFor(1.0);
  EXPECT_TRUE(s.isPlaying());
  engine().ApplicationPause(false);
  RunFor(0.3);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioDevicePause, AnOutputDevicePausesAndResumesThroughTheExtension) {
  testsupport::ScopedEnv driver("ALSOFT_DRIVERS", "null");
  platform::Log::SetEcho(false);
  const auto device = platform::AudioDevice::Open(true);
  ASSERT_TRUE(device);
  ASSERT_FALSE(device->loopback()) << "the null backend is an output device";
  platform::Log::TakeCaptured();
  EXPECT_TRUE(device->SetPaused(true));
  EXPECT_TRUE(device->paused());
  EXPECT_TRUE(device->SetPaused(true)) << "already paused";
  EXPECT_TRUE(device->SetPaused(false));
  EXPECT_FALSE(device->paused());
  EXPECT_TRUE(platform::Log::TakeCaptured().empty());
}

}  // namespace
