#pragma once
// A sound loaded from a WAV file: 16-bit PCM, one or two channels, kept in memory. Clips are
// named by their file name without ".wav" and belong to a data folder: its audio/<name>.wav, or
// the build's rendering (in the generated-clips folder) of its audio/<name>.synth.json or
// <name>.music.json.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ValueCodec.h"

namespace platform {

class AudioClip {
 public:
  // Throws std::runtime_error naming the file when it cannot be read as a WAV file.
  static std::shared_ptr<const AudioClip> LoadFile(const std::filesystem::path& file, std::string name);
  // The clip of that name of the data folder `assetsDir` (by default the running engine's),
  // loaded once and shared. Throws when the folder has no such clip.
  static std::shared_ptr<const AudioClip> Find(const std::string& name);
  static std::shared_ptr<const AudioClip> Find(const std::string& name, const std::filesystem::path& assetsDir);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Interleaved samples.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  float length() const;

 private:
  std::string name_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::vector<std::int16_t> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A clip in data is its name: "jump" (or "jump.wav"); null for none.
template <>
struct ValueCodec<AudioClipRef> {
  static const char* Kind() { return "audio clip"; }
  static void Read(const nlohmann::json& j, AudioClipRef& out, ReadContext& ctx);
  static nlohmann::json Write(const AudioClipRef& clip);
};

}  // namespace platform
