/*
 * Writes samples behind a 44-byte WAV header. WriteWav puts every number through Put16 or Put32,
 * which fix the byte order, and gives the file its final name only after the checks on the stream
 * pass.
 */
#include "WavWriter.h"

#include <fstream>
#include <stdexcept>

namespace synth {
namespace {

// WAV numbers are little-endian. Shifting the bytes out gives that order on any host: 44100 is
// written as 44 AC 00 00.
void Put32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  out.write(b, 4);
}
void Put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
  out.write(b, 2);
}

}  // namespace

void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  // Written next to the target and renamed, so a failed run never leaves half a clip behind.
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temp.string());
    out.write("RIFF", 4);
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // 16-bit mono.
    Put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  // The block above has closed the stream by now, so its buffered bytes are written out before the
  // rename.
  std::filesystem::rename(temp, file);
}

}  // namespace synth
