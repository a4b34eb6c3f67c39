// The mix file: 16-bit PCM WAV in the output format the game set on its
// primary buffer (taken at the first frame a sound device exists).
#include "hosts/headless/mix_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace {

constexpr int kFramesPerSecond = 85;

struct MixFile {
  FILE* fp = nullptr;
  int rate = 22050;
  int channels = 1;
  bool formatKnown = false;
  uint64_t frames = 0;      // presented frames mixed so far
  uint64_t samplesOut = 0;  // sample frames written
};
MixFile mix;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> Header(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  for (char c : std::string("RIFF")) h.push_back(static_cast<uint8_t>(c));
  Put32(h, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) h.push_back(static_cast<uint8_t>(c));
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, static_cast<uint32_t>(mix.channels));
  Put32(h, static_cast<uint32_t>(mix.rate));
  Put32(h, static_cast<uint32_t>(mix.rate * mix.channels * 2));
  Put16(h, static_cast<uint32_t>(mix.channels * 2));
  Put16(h, 16);
  for (char c : std::string("data")) h.push_back(static_cast<uint8_t>(c));
  Put32(h, dataBytes);
  return h;
}

}  // namespace

bool MixFileOpen(const std::string& path, std::string* whyNot) {
  mix = MixFile{};
  mix.fp = std::fopen(path.c_str(), "wb");
  if (!mix.fp) {
    *whyNot = "cannot write " + path;
    return false;
  }
  // A placeholder header; the sizes are filled in at the close.
  const std::vector<uint8_t> h = Header(0);
  std::fwrite(h.data(), 1, h.size(), mix.fp);
  return true;
}

void MixFileFrame() {
  if (!mix.fp) return;
  const plat::SoundDevice* device = plat::CurrentSoundDevice();
  // The game opens its device before the first frame; the file keeps the
  // format seen then, and would stay silent for a device in another one.
  if (device && !mix.formatKnown && mix.samplesOut == 0) {
    mix.rate = device->OutputRate();
    mix.channels = device->OutputChannels();
  }
  mix.formatKnown = true;
  const bool sameFormat =
      device && device->OutputRate() == mix.rate && device->OutputChannels() == mix.channels;
  mix.frames += 1;
  const uint64_t due = mix.frames * static_cast<uint64_t>(mix.rate) / kFramesPerSecond;
  const int count = static_cast<int>(due - mix.samplesOut);
  std::vector<int16_t> out(static_cast<size_t>(count) * mix.channels, 0);
  if (sameFormat) plat::MixInto(out.data(), count);
  std::vector<uint8_t> bytes;
  bytes.reserve(out.size() * 2);
  for (int16_t s : out) Put16(bytes, static_cast<uint16_t>(s));
  std::fwrite(bytes.data(), 1, bytes.size(), mix.fp);
  mix.samplesOut = due;
}

void MixFileClose() {
  if (!mix.fp) return;
  const uint64_t bytes = mix.samplesOut * static_cast<uint64_t>(mix.channels) * 2;
  const std::vector<uint8_t> h = Header(static_cast<uint32_t>(bytes));
  std::fseek(mix.fp, 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), mix.fp);
  std::fclose(mix.fp);
  mix.fp = nullptr;
}
