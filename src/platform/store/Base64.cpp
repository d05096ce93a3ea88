#include "platform/store/Base64.h"

#include <nettle/base64.h>

namespace platform {

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(reinterpret_cast<char*>(text.data()), bytes.size(), bytes.data());
  return text;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::vector<std::uint8_t> bytes(BASE64_DECODE_LENGTH(text.size()));
  std::size_t length = bytes.size();
  if (!base64_decode_update(&ctx, &length, bytes.data(), text.size(), text.data()) || !base64_decode_final(&ctx)) {
    return std::nullopt;
  }
  bytes.resize(length);
  // Nettle skips white space and takes more "=" than the last group needs ("A===" decodes to
  // nothing); standard text is the one encoding of its bytes.
  if (Encode(bytes) != text) return std::nullopt;
  return bytes;
}

}  // namespace platform
