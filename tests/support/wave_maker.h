// Small RIFF wave files for tests.
#pragma once
#include <cstdint>
#include <string>

inline std::string Le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A chunk with a chosen size field (the payload's length unless told) and its pad byte.
inline std::string Chunk(const std::string& id, const std::string& payload, int64_t size = -1) {
  std::string c =
      id + Le32(size < 0 ? static_cast<uint32_t>(payload.size()) : static_cast<uint32_t>(size)) +
      payload;
  if (payload.size() & 1) c += '\0';
  return c;
}
inline std::string Riff(const std::string& form, const std::string& body, int64_t size = -1) {
  return Chunk("RIFF", form + body, size);
}

// A PCM wave file with the format fields as given (consistent or not) and
// `sampleBytes` bytes of a quiet 8-bit ramp.
inline std::string PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign,
                           size_t sampleBytes) {
  const std::string fmt = Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) +
                          Le16(blockAlign) + Le16(bits);
  std::string samples(sampleBytes, '\0');
  for (size_t i = 0; i < sampleBytes; ++i) samples[i] = static_cast<char>(0x78 + i % 16);
  return Riff("WAVE", Chunk("fmt ", fmt) + Chunk("data", samples));
}
