#pragma once
// Writes 16-bit mono PCM as a RIFF/WAVE file.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace synth {

// Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace synth
