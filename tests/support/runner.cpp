/*
 * Runs torvane-headless through the shell in a fresh /tmp folder, then loads its state file,
 * standard error and any dumped BMP frames into a RunResult before deleting the folder. The JSON
 * helpers build no tree: SkipValue finds where a value ends by scanning text, Member walks one
 * object or array level with it, and JsonAt chains Member over a dotted path. Results are views
 * into the caller's string, so they last only as long as the line they came from.
 */
#include "support/runner.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace runner {

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t SkipSpace(std::string_view s, size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Index just past the JSON value that starts at i (after white space).
size_t SkipValue(std::string_view s, size_t i) {
  i = SkipSpace(s, i);
  if (i >= s.size()) return s.size();
  char c = s[i];
  if (c == '"') {
    // A backslash skips the next character, so an escaped quote does not end the string.
    for (++i; i < s.size() && s[i] != '"'; ++i) {
      if (s[i] == '\\') ++i;
    }
    return i + 1;
  }
  if (c == '{' || c == '[') {
    int depth = 0;
    for (; i < s.size(); ++i) {
      if (s[i] == '"') {
        // Strings are skipped whole so brackets inside them are not counted; the -1 lets the
        // loop's ++i land just past the string.
        i = SkipValue(s, i) - 1;
      } else if (s[i] == '{' || s[i] == '[') {
        ++depth;
      } else if (s[i] == '}' || s[i] == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return s.size();
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
  return i;
}

// The value of one key or index inside the object or array `v`.
std::string_view Member(std::string_view v, std::string_view key) {
  size_t i = SkipSpace(v, 0);
  if (i >= v.size()) return {};
  bool object = v[i] == '{';
  if (!object && v[i] != '[') return {};
  long index = object ? -1 : std::strtol(std::string(key).c_str(), nullptr, 10);
  ++i;
  for (long n = 0;; ++n) {
    i = SkipSpace(v, i);
    // Reaching the end of the container means the key or index is absent.
    if (i >= v.size() || v[i] == '}' || v[i] == ']') return {};
    bool match = false;
    if (object) {
      size_t end = SkipValue(v, i);
      // The key is compared with the text between its quotes, escapes and all.
      match = v.substr(i + 1, end - i - 2) == key;
      i = SkipSpace(v, end);
      if (i >= v.size() || v[i] != ':') return {};
      ++i;
    } else {
      match = n == index;
    }
    size_t start = SkipSpace(v, i);
    size_t end = SkipValue(v, start);
    // E.g. Member("[5,[1,2]]", "1") skips 5 as n=0 and returns "[1,2]" as n=1.
    if (match) return v.substr(start, end - start);
    i = SkipSpace(v, end);
    if (i < v.size() && v[i] == ',') ++i;
  }
}

}  // namespace

RunResult RunHeadless(const std::string& script, const std::vector<std::string>& args,
                      const std::string& dumpFrames, const std::string& gameDir) {
  char dirTemplate[] = "/tmp/torvane-run-XXXXXX";
  RunResult run;
  // Without a folder, the result keeps status -1 and no lines.
  if (!mkdtemp(dirTemplate)) return run;
  std::string dir = dirTemplate;
  std::string cmd = "cd " + Quote(gameDir) + " && " + Quote(TORVANE_HEADLESS);
  if (!script.empty()) {
    std::ofstream(dir + "/script.txt") << script;
    cmd += " --script " + Quote(dir + "/script.txt");
  }
  for (const std::string& a : args) cmd += " " + Quote(a);
  if (!dumpFrames.empty()) {
    mkdir((dir + "/dump").c_str(), 0700);
    cmd += " --dump " + Quote(dir + "/dump") + " --dump-frames " + Quote(dumpFrames);
  }
  cmd += " --state " + Quote(dir + "/state.jsonl") + " 2>" + Quote(dir + "/stderr.txt");
  int rc = std::system(cmd.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  run.stateText = ReadAll(dir + "/state.jsonl");
  std::istringstream lines(run.stateText);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) run.lines.push_back(line);
  }
  run.errors = ReadAll(dir + "/stderr.txt");
  if (DIR* d = opendir((dir + "/dump").c_str())) {
    while (dirent* e = readdir(d)) {
      int frame = 0;
      // Only names of the form frame-N.bmp are read, so "." and ".." are passed over.
      if (std::sscanf(e->d_name, "frame-%d.bmp", &frame) != 1) continue;
      int w = 0, h = 0;
      run.pictures[frame] = ReadBmpIndices(dir + "/dump/" + e->d_name, &w, &h);
      run.dumpFiles[frame] = ReadAll(dir + "/dump/" + e->d_name);
    }
    closedir(d);
  }
  // The folder is removed only after every file has been read into `run`.
  std::system(("rm -rf " + Quote(dir)).c_str());
  return run;
}

std::vector<uint8_t> ReadBmpIndices(const std::string& path, int* width, int* height) {
  std::string f = ReadAll(path);
  // Reads a little-endian 32-bit field; a field past the end of the file reads as 0.
  auto u32 = [&](size_t at) -> uint32_t {
    if (at + 4 > f.size()) return 0;
    return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8 |
           static_cast<uint8_t>(f[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(f[at + 3])) << 24;
  };
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return {};
  uint32_t offset = u32(10);
  int32_t w = static_cast<int32_t>(u32(18));
  int32_t h = static_cast<int32_t>(u32(22));
  int bits = static_cast<uint8_t>(f[28]) | static_cast<uint8_t>(f[29]) << 8;
  // A negative height means rows are stored top first; width and height are written only on
  // success.
  if (bits != 8 || w <= 0 || h == 0 || w > 4096 || h > 4096 || h < -4096) return {};
  bool bottomUp = h > 0;
  if (h < 0) h = -h;
  // Rows are padded to 4 bytes: a width of 5 gives a stride of 8.
  size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
  if (offset + stride * h > f.size()) return {};
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    size_t row = offset + stride * (bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(f[row + x]);
  }
  *width = w;
  *height = h;
  return pixels;
}

std::string_view JsonAt(std::string_view json, std::string_view path) {
  std::string_view v = json;
  while (!path.empty() && !v.empty()) {
    size_t dot = path.find('.');
    // "players.1.wins" takes "players", then element 1, then "wins"; an empty view stops the walk.
    v = Member(v, path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return v;
}

long JsonInt(std::string_view json, std::string_view path) {
  std::string_view v = JsonAt(json, path);
  if (v.empty()) {
    ADD_FAILURE() << "no value at " << path;
    // ADD_FAILURE marks the test failed but lets it go on with this sentinel.
    return -999999;
  }
  return std::strtol(std::string(v).c_str(), nullptr, 10);
}

std::vector<std::string> JsonStrings(std::string_view json, std::string_view path) {
  std::vector<std::string> out;
  std::string_view arr = JsonAt(json, path);
  for (int i = 0;; ++i) {
    std::string_view v = Member(arr, std::to_string(i));
    // A string needs both quotes, so anything shorter means no element; the quotes are cut off and
    // escapes stay as written.
    if (v.size() < 2) break;
    out.emplace_back(v.substr(1, v.size() - 2));
  }
  return out;
}

bool Played(std::string_view json, std::string_view group) {
  for (const std::string& s : JsonStrings(json, "sounds")) {
    // The group is the text before the first colon, or the whole string when there is none.
    if (std::string_view(s).substr(0, s.find(':')) == group) return true;
  }
  return false;
}

int FindFirst(const RunResult& run, std::string_view path, long value, int from) {
  for (int i = from; i < static_cast<int>(run.lines.size()); ++i) {
    std::string_view v = JsonAt(run.lines[i], path);
    // Lines without the path are passed over.
    if (!v.empty() && std::strtol(std::string(v).c_str(), nullptr, 10) == value) return i;
  }
  return -1;
}

}  // namespace runner
