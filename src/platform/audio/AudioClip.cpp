/*
 * Loads WAV files into 16-bit clips and finds them by name for data files and running code. A name
 * passes through Find, which strips the ending, checks it, picks the first existing candidate file
 * and hands it to LoadFile; LoadFile reads the bytes, lets SDL decode them and has ToS16 convert
 * the samples. Loaded clips stay in a cache shared by both Find overloads, so equal paths give the
 * same object. Failures travel as std::runtime_error, which the codec turns into a read error.
 */
#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <map>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/data/AssetName.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// "jump.wav" becomes "jump". The match is case-sensitive, and a bare ".wav" is left alone because
// nothing would remain of the name.
std::string StripWav(std::string name) {
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
  return name;
}

// Converts whatever SDL decoded into 16-bit samples with at most two channels.
std::vector<std::int16_t> ToS16(const SDL_AudioSpec& wav, Uint8* data, Uint32 length, int& channels) {
  channels = wav.channels > 2 ? 2 : wav.channels;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                        wav.freq) < 0) {
    throw std::runtime_error(SDL_GetError());
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, not just the
  // input: len_mult is that growth factor.
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
  SDL_memcpy(buffer.data(), data, length);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) throw std::runtime_error(SDL_GetError());
  // len_cvt is filled in by the conversion; when none was needed the input length is the result.
  const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
  std::vector<std::int16_t> out(static_cast<std::size_t>(bytes) / 2);
  SDL_memcpy(out.data(), buffer.data(), out.size() * 2);
  return out;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const fs::path& file, std::string name) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(file);
  } catch (const FileReadError& e) {
    throw std::runtime_error(file.string() + ": cannot be read (" + e.what() + ")");
  }
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the memory stream, also on failure. The stream reads straight from
  // `bytes`, which must stay alive during the call.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wav, &data, &length)) {
    throw std::runtime_error(file.string() + ": not a readable WAV file (" + SDL_GetError() + ")");
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->sampleRate_ = wav.freq;
  // SDL allocated `data`, so it is freed by hand on the error path too, before the message gains
  // the file name.
  try {
    clip->samples_ = ToS16(wav, data, length, clip->channels_);
  } catch (const std::runtime_error& e) {
    SDL_FreeWAV(data);
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  SDL_FreeWAV(data);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Find(const std::string& requested) {
  const Engine* e = Engine::TryCurrent();
  return Find(requested, e ? e->config().assetsDir : DefaultAssetsDir());
}

std::shared_ptr<const AudioClip> AudioClip::Find(const std::string& requested, const fs::path& assetsDir) {
  // Keyed by file path, so two data folders can each have a "jump". The cache holds a strong
  // reference: a clip stays loaded, and a file changed on disk is not read again.
  static std::map<fs::path, std::shared_ptr<const AudioClip>> cache;
  const std::string name = StripWav(requested);
  if (!IsAssetName(name)) throw std::runtime_error("no audio clip '" + requested + "'");
  const fs::path own = assetsDir / "audio";
  // The folder's own clip first; a folder with only the parameter files (assets/ as written)
  // takes the clip rendered from them at build time.
  std::vector<fs::path> files{AssetPath(assetsDir, "audio/" + name + ".wav")};
  std::error_code ec;
#ifdef TC_GENERATED_AUDIO_DIR
  for (const char* source : {".synth.json", ".music.json"}) {
    if (fs::is_regular_file(AssetPath(assetsDir, "audio/" + name + source), ec)) {
      files.push_back(fs::path(TC_GENERATED_AUDIO_DIR) / (name + ".wav"));
    }
  }
#endif
  for (const fs::path& file : files) {
    if (!fs::is_regular_file(file, ec)) continue;
    auto& slot = cache[file];
    // When LoadFile throws, the slot stays empty and the next request tries the file again.
    if (!slot) slot = LoadFile(file, name);
    return slot;
  }
  throw std::runtime_error("no audio clip '" + requested + "' (no " + name + ".wav, " + name + ".synth.json or " + name +
                           ".music.json in " +
                           own.string() + ")");
}

float AudioClip::length() const {
  if (sampleRate_ <= 0 || channels_ <= 0) return 0.0f;
  // Samples are interleaved, so they are divided by the channels first: 88200 stereo samples are
  // 44100 frames, 1 second at 44100 Hz.
  return static_cast<float>(samples_.size() / static_cast<std::size_t>(channels_)) / static_cast<float>(sampleRate_);
}

void ValueCodec<AudioClipRef>::Read(const nlohmann::json& j, AudioClipRef& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected the name of an audio clip, got " + j.dump());
  try {
    // Looks in the folder of the data being read, which need not be the running engine's.
    out = AudioClip::Find(j.get<std::string>(), ctx.AssetsDir());
  } catch (const std::runtime_error& e) {
    ctx.Fail(e.what());
  }
}

nlohmann::json ValueCodec<AudioClipRef>::Write(const AudioClipRef& clip) {
  return clip ? nlohmann::json(clip->name()) : nlohmann::json(nullptr);
}

}  // namespace platform
