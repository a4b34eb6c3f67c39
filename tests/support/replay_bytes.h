// The layout of a replay file, for tests that cut and change one: where
// the frames begin, where frame n begins, and the same match as format 1.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace replay_bytes {

// Bytes of the header's CPU level and marks: from format 3 on.
inline size_t OptionBytes(const std::string& file) { return file[8] >= 3 ? 2 : 0; }

// Where the state's size sits: after the mark 8, format 2, the version and
// the display setting 4, and the options.
inline size_t StateSizeAt(const std::string& file) {
  return 11 + static_cast<uint8_t>(file[10]) + 4 + OptionBytes(file);
}

// Where the frames begin: after the header (the above, state size 4, the
// state, its checksum 4).
inline size_t FramesStart(const std::string& file) {
  uint32_t stateSize = 0;
  std::memcpy(&stateSize, file.data() + StateSizeAt(file), 4);
  return StateSizeAt(file) + 4 + stateSize + 4;
}

// A file of format 3 of the arcade CPU without marks as format 2 wrote it:
// no options in the header and a state that ends before them (its sums are
// the same). `legacyState` is the bytes of that state.
inline std::string AsFormatTwo(const std::string& file, uint32_t legacyState) {
  if (file[8] < 3) return file;
  const size_t sizeAt = StateSizeAt(file);
  std::string out = file.substr(0, sizeAt - 2);
  out[8] = 2;
  out.append(reinterpret_cast<const char*>(&legacyState), 4);
  out += file.substr(sizeAt + 4, legacyState);
  const size_t checksumAt = FramesStart(file) - 4;
  out += file.substr(checksumAt);
  // Each checksum record's hash covers the file before it, header included.
  uint32_t hash = 2166136261u;
  size_t hashed = 0;
  for (size_t at = FramesStart(out); at < out.size() && out[at] != 'E';) {
    if (out[at] == 'C') {
      for (; hashed < at; ++hashed) {
        hash ^= static_cast<uint8_t>(out[hashed]);
        hash *= 16777619u;
      }
      std::memcpy(&out[at + 5], &hash, 4);
      at += 9;
      continue;
    }
    const int reads = static_cast<uint8_t>(out[at + 7]);
    at += 8;
    for (int r = 0; r < reads; ++r) {
      while (static_cast<uint8_t>(out[at]) & 0x80) ++at;
      ++at;
    }
  }
  return out;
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
  if (file[8] != 2) return "";  // a format-3 file goes through AsFormatTwo first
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
