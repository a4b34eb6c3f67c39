// Fuzzes the replay reader. An input whose first byte is even is read as a
// file as it stands; otherwise it is laid over a valid replay (made here, a
// match's first state and a few frames) at an offset it names, so the
// mutations reach the frames and checksums behind the header as well.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/game.h"
#include "session/replay.h"
#include "session/state.h"
#include "shell/shell.h"

namespace {

std::vector<uint8_t> ValidReplay() {
  nPlayMode = 1;
  matchPhase = 0;
  GameState start;
  SaveState(&start);
  nPlayMode = 0;
  std::vector<uint8_t> file;
  ReplayEncodeHeader(&file, 0, start);
  int32_t clock = 0;
  uint32_t hash = kReplayHashStart;
  size_t hashed = 0;
  auto checksum = [&] {
    hash = ReplayHashBytes(hash, file.data() + hashed, file.size() - hashed);
    hashed = file.size();
    ReplayEncodeChecksum(&file, 0x12345678u, hash);
  };
  for (int f = 0; f < 200; ++f) {
    FrameInput input{};
    input.pads[0] = PadInput{static_cast<uint16_t>(f % 16), static_cast<uint16_t>(f % 4), 5};
    input.clockCount = f % 3;
    for (int i = 0; i < input.clockCount; ++i) input.clockReads[i] = f * 12 + i * 1000;
    ReplayEncodeFrame(&file, input, &clock);
    if (f % 85 == 84 || f == 199) checksum();
  }
  ReplayEncodeEnd(&file, 200);
  return file;
}

void CheckParsed(const Replay& replay) {
  // What the reader accepts, the game can load and play.
  if (!StateCheck(replay.start).empty() || !StateAtMatchLoad(replay.start)) std::abort();
  if (replay.frameCount == 0) std::abort();
  // Every frame decodes again as it plays, and the memory stays near the file's size.
  ReplayCursor cursor = ReplayFirstFrame(replay);
  FrameInput f{};
  uint32_t decoded = 0;
  while (ReplayNextFrame(replay, &cursor, &f)) {
    if (f.clockCount < 0 || f.clockCount > kMaxClockReads) std::abort();
    decoded += 1;
  }
  if (decoded != replay.frameCount) std::abort();
  if (ReplayHeldBytes(replay) > 2 * replay.image.size() + 65536) std::abort();
  for (const ReplayChecksum& c : replay.checksums) {
    if (c.frames > replay.frameCount) std::abort();
  }
  if (!LoadState(replay.start)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> valid = ValidReplay();
  std::vector<uint8_t> file;
  if (size >= 3 && (data[0] & 1)) {
    const size_t at = (static_cast<size_t>(data[1]) << 8 | data[2]) % (valid.size() + 1);
    file = valid;
    const size_t patch = size - 3;
    if (at + patch > file.size()) file.resize(at + patch);
    std::memcpy(file.data() + at, data + 3, patch);
    // An odd second bit also cuts the file where the patch ends.
    if (data[0] & 2) file.resize(at + patch);
  } else {
    file.assign(data, data + size);
  }
  Replay replay;
  ReplayError error;
  if (ReplayParse(file.data(), file.size(), &replay, &error)) {
    CheckParsed(replay);
  } else if (error.reason.empty()) {
    std::abort();
  }
  TraceTakeNew();
  return 0;
}
