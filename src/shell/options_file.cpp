// user_data/options.ini: "key = value" lines a person can edit. A line that
// cannot be used is skipped with its reason; the others still apply.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "game/game.h"
#include "platform/files.h"
#include "shell/options.h"
#include "shell/shell.h"

// The live option set: OptionsLoad resets it to defaults and fills it from the file, and
// OptionsSave writes it back through OptionsFormat.
GameOptions gameOptions;
// An empty path turns off both reading and saving.
std::string optionsPath = "user_data\\options.ini";
// OptionsLoad applies these after the file, so they win over it: a cpuLevel of 0 or more replaces
// the file's level, and a set marks turns marks on.
OptionsForced optionsForced;

namespace {

// Strips spaces, tabs and carriage returns from both ends, so "  volume = 70\r" gives "volume =
// 70"; text that is all blanks gives "".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A value shown in a complaint: printable ASCII only, and not too long.
std::string Shown(const std::string& text) {
  std::string shown;
  // Keeps the first 40 bytes and turns each one outside 32..126 into '?', so every byte of a
  // multi-byte character shows as '?'.
  for (char c : text.substr(0, 40)) shown += (c >= 32 && c < 127) ? c : '?';
  return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

// Words match exactly and are case-sensitive; on a refusal *out is left as it was.
bool ReadSwitch(const std::string& value, bool* out) {
  if (value == "on" || value == "yes" || value == "1") return *out = true, true;
  if (value == "off" || value == "no" || value == "0") return *out = false, true;
  return false;
}

bool ReadVolume(const std::string& value, int32_t* out) {
  // At most three digits and nothing else, so there is no sign or blank and stoi cannot overflow;
  // "070" reads as 70.
  if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int v = std::stoi(value);
  // Only whole tens from 0 to 100 pass, so "55" and "110" are both refused.
  if (v > 100 || v % 10 != 0) return false;
  *out = v;
  return true;
}

bool ReadChoice(const std::string& value, const char* a, const char* b, bool* isA) {
  if (value == a) return *isA = true, true;
  if (value == b) return *isA = false, true;
  return false;
}

// Applies one key's value; the reason it cannot, or "".
std::string ApplyLine(const std::string& key, const std::string& value, GameOptions* out) {
  // Each key writes only its own field, so a refused value keeps the earlier one, and a key given
  // twice ends with its last valid value.
  if (key == "cpu") {
    const int32_t level = CpuLevelByName(value);
    if (level < 0) return "the CPU level must be arcade, normal or easy";
    out->cpuLevel = level;
  } else if (key == "marks") {
    if (!ReadSwitch(value, &out->marks)) return "colour marks are on or off";
  } else if (key == "volume") {
    if (!ReadVolume(value, &out->volume)) return "the volume is 0 to 100 in steps of 10";
  } else if (key == "mute") {
    if (!ReadSwitch(value, &out->muted)) return "mute is on or off";
  } else if (key == "display") {
    if (!ReadChoice(value, "full", "window", &out->fullScreen))
      return "the display is full or window";
  } else if (key == "picture") {
    if (!ReadChoice(value, "whole", "field", &out->wholePicture))
      return "the picture is whole or field";
  } else {
    // The text starts with "unknown", which keeps OptionsParse from adding the value to it.
    return "unknown key " + Shown(key);
  }
  return "";
}

}  // namespace

void OptionsParse(const std::string& text, GameOptions* out, std::vector<std::string>* complaints) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Everything from the first '#' is dropped, even inside a value, so no value can hold a '#'.
    const std::string bare = Trim(line.substr(0, line.find('#')));
    if (bare.empty()) continue;
    // The split is at the first '=', so "a = b = c" gives key "a" and value "b = c".
    const size_t equals = bare.find('=');
    std::string why;
    if (equals == std::string::npos) {
      why = "no \"=\" in " + Shown(bare);
    } else {
      const std::string key = Trim(bare.substr(0, equals));
      const std::string value = Trim(bare.substr(equals + 1));
      why = ApplyLine(key, value, out);
      if (!why.empty() && why.rfind("unknown", 0) != 0) why += ", not " + Shown(value);
    }
    // Numbers count every line, blank and comment lines included, so they match the line numbers
    // in an editor.
    if (!why.empty()) complaints->push_back("line " + std::to_string(number) + ": " + why);
  }
}

// Writes every key in one fixed order, using switch and choice words that the parser accepts.
std::string OptionsFormat(const GameOptions& o) {
  std::string text = "# Torvane's options; the game rewrites this file when its options screen closes.\n";
  text += std::string("cpu = ") + CpuLevelName(o.cpuLevel) + "\n";
  text += std::string("marks = ") + (o.marks ? "on" : "off") + "\n";
  text += "volume = " + std::to_string(o.volume) + "\n";
  text += std::string("mute = ") + (o.muted ? "on" : "off") + "\n";
  text += std::string("display = ") + (o.fullScreen ? "full" : "window") + "\n";
  text += std::string("picture = ") + (o.wholePicture ? "whole" : "field") + "\n";
  return text;
}

namespace {

void ReadOptionsFile() {
  const std::string shownPath = plat::MapPath(optionsPath.c_str());
  FILE* fp = plat::OpenFile(optionsPath.c_str(), "rb");
  if (!fp) {
    // errno is read straight after the open. A missing file is silent, and any other open failure
    // is traced.
    if (errno != ENOENT) DebugTrace("%s; the default options are used", plat::LastFileError().c_str());
    // Cleared so that a later failure report does not show this error.
    plat::SetLastFileError("");  // the options file is optional
    return;
  }
  std::string text;
  char chunk[4096];
  size_t n = 0;
  // The size is checked before each append, so text can pass the limit by at most one chunk; the
  // check below then refuses it.
  while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0 && text.size() <= kOptionsMaxBytes)
    text.append(chunk, n);
  const bool failed = std::ferror(fp);
  std::fclose(fp);
  // A read error or an oversized file applies none of its lines, and gameOptions keeps its
  // defaults.
  if (failed || text.size() > kOptionsMaxBytes) {
    DebugTrace("%s: %s; the default options are used", shownPath.c_str(),
               failed ? "cannot be read" : "longer than 64 KB, so not an options file");
    return;
  }
  std::vector<std::string> complaints;
  // Parsing straight into gameOptions lets every valid line apply even when other lines are
  // refused.
  OptionsParse(text, &gameOptions, &complaints);
  for (const std::string& c : complaints)
    DebugTrace("%s: %s; the line is ignored", shownPath.c_str(), c.c_str());
}

}  // namespace

void OptionsLoad() {
  // The reset means keys missing from the file, or refused, take their defaults rather than values
  // from an earlier load.
  gameOptions = GameOptions{};
  if (!optionsPath.empty()) ReadOptionsFile();
  if (optionsForced.cpuLevel >= 0) gameOptions.cpuLevel = optionsForced.cpuLevel;
  // A forced marks setting can only turn marks on, never off.
  if (optionsForced.marks) gameOptions.marks = true;
}

bool OptionsSave() {
  if (optionsPath.empty()) return true;
  const std::string path = plat::MapPath(optionsPath.c_str());
  const std::string temp = path + ".new";
  const std::string text = OptionsFormat(gameOptions);
  // Written beside it and renamed over it, so a crash leaves the old file or
  // the new one, never half of one.
  const size_t slash = path.rfind('/');
  // Only the last directory level is made. A failure here is ignored and shows up as a failed open
  // below.
  if (slash != std::string::npos) ::mkdir(path.substr(0, slash).c_str(), 0755);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Success needs one complete write followed by fsync; a short write counts as a failure.
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  // errno is captured before close can change it.
  int error = errno;
  if (fd >= 0) ::close(fd);
  // The rename happens only after the temporary file is written, synced and closed.
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // The temporary file is removed, and the options in memory stay as they are.
  if (!ok) {
    DebugTrace("%s: cannot be written (%s); the options last until the game ends", path.c_str(),
               std::strerror(error));
    ::unlink(temp.c_str());
  }
  return ok;
}
