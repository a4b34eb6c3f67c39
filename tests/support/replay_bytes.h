// The layout of a replay file, for tests that cut and change one: where
// the frames begin, where frame n begins, and the same match as format 1.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace replay_bytes {

// Where the frames begin: after the header (mark 8, format 2, the version,
// display setting 4, state size 4, the state, its checksum 4).
inline size_t FramesStart(const std::string& file) {
  const size_t version = static_cast<uint8_t>(file[10]);
  uint32_t stateSize = 0;
  std::memcpy(&stateSize, file.data() + 11 + version + 4, 4);
  return 11 + version + 8 + stateSize + 4;
}

// Bytes of a checksum record: its tag, the state's checksum and, from format
// 2 on, the hash of the file before it.
inline size_t ChecksumBytes(const std::string& file) { return file[8] >= 2 ? 9 : 5; }

// Where frame record n begins: a tag, two pads of three bytes, the count of
// clock reads and that many variable-length deltas.
inline size_t FrameAt(const std::string& file, int n) {
  const size_t checksum = ChecksumBytes(file);
  size_t at = FramesStart(file);
  for (int f = 0; f < n && at < file.size(); ++f) {
    while (file[at] == 'C') at += checksum;
    const int reads = static_cast<uint8_t>(file[at + 7]);
    at += 8;
    for (int r = 0; r < reads; ++r) {
      while (static_cast<uint8_t>(file[at]) & 0x80) ++at;
      ++at;
    }
  }
  while (file[at] == 'C') at += checksum;
  return at;
}

// A format-2 file as format 1 wrote it: checksum records without the hash.
// `keep` says which checksum records stay (by their order).
inline std::string AsFormatOne(const std::string& file, bool (*keep)(int index, int count)) {
  std::string out = file.substr(0, FramesStart(file));
  out[8] = 1;
  size_t at = FramesStart(file);
  std::vector<size_t> sums;
  while (file[at] != 'E') {
    if (file[at] == 'C') {
      sums.push_back(at);
      at += 9;
    } else {
      const int reads = static_cast<uint8_t>(file[at + 7]);
      at += 8;
      for (int r = 0; r < reads; ++r) {
        while (static_cast<uint8_t>(file[at]) & 0x80) ++at;
        ++at;
      }
    }
  }
  size_t from = FramesStart(file);
  for (size_t i = 0; i < sums.size(); ++i) {
    out += file.substr(from, sums[i] - from);
    if (keep(static_cast<int>(i), static_cast<int>(sums.size()))) out += file.substr(sums[i], 5);
    from = sums[i] + 9;
  }
  return out + file.substr(from);
}

}  // namespace replay_bytes
