// The player's options: user_data/options.ini, a text file of "key = value"
// lines, read at start and written when the options screen closes. Options
// that change the game's course (the CPU's level, the colour marks) are
// handed to the game's own records; the volume goes to the mixer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GameOptions {
  int32_t cpuLevel = 0;    // the game's kCpuArcade, kCpuNormal, kCpuEasy
  bool marks = false;      // colour marks on balls and shots
  int32_t volume = 100;    // master volume in percent, a multiple of 10
  bool muted = false;
  bool fullScreen = true;  // full screen, else a window
  bool wholePicture = false;  // show the whole picture, else the field
};

extern GameOptions gameOptions;
// The file read at start and written on closing the options screen; empty
// for none (the runner reads one only when told to).
extern std::string optionsPath;
// Set from a host's command line before start-up; they win over the file.
struct OptionsForced {
  int32_t cpuLevel = -1;  // -1: as the file says
  bool marks = false;     // true: marks on whatever the file says
};
extern OptionsForced optionsForced;

// Reads the text of an options file over `out`, which holds the defaults or
// what came before. Every line it cannot use is skipped with a reason in
// `complaints` ("line 3: unknown key \"speed\""); the rest still applies.
void OptionsParse(const std::string& text, GameOptions* out, std::vector<std::string>* complaints);
// The file's text for these options, one "key = value" line each.
std::string OptionsFormat(const GameOptions& options);

// Reads optionsPath into gameOptions; a missing or unusable file leaves the
// defaults, and the trace says why unless the file is simply not there.
void OptionsLoad();
// Writes gameOptions to optionsPath atomically; false, with a trace, when it
// cannot.
bool OptionsSave();
// Hands the options to the game's records and the mixer.
void OptionsApply();
// The volume and mute alone, to the mixer.
void OptionsApplySound();
// M: mutes or unmutes, and keeps it in the file.
void OptionsToggleMute();
// The file's display choice to the host, at start.
void OptionsApplyDisplay();
// Full screen or a window (Alt+Enter, the options screen), and the field or
// the whole picture (F3, the options screen): switched from what the host
// shows now, and the switched one kept in the file.
void OptionsSwitchFullScreen();
void OptionsSwitchPicture();
// The volume's gain for the mixer: 0 when muted.
float OptionsGain(const GameOptions& options);

// The largest options file read; a longer one is refused.
constexpr size_t kOptionsMaxBytes = 64 * 1024;
