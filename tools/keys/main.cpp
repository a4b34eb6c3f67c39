// torvane-keys: writes and shows "user_data/CustomKey.dat", the key file the
// game reads at start-up. The game itself never writes it.
#include <cstdio>
#include <string>
#include <vector>

#include "keys_tool.h"

namespace {

// Writes the usage text to `out`, with the default file filled in for FILE; the list of key names
// follows only when `out` is standard output, so it appears for help but not after an argument
// error.
void PrintUsage(FILE* out) {
  std::fprintf(
      out,
      "Usage: torvane-keys COMMAND ...\n"
      "  show [FILE]                               print the bindings of a key file\n"
      "  preset keyboard|pads [FILE]               write a ready configuration (use flag set)\n"
      "      keyboard: player 1 arrows, Z, X; player 2 W A S D, G, H\n"
      "      pads:     player 1 on joystick 0, player 2 on joystick 1\n"
      "  set FILE PLAYER BINDING DEVICE CODE       change one binding, e.g.\n"
      "      torvane-keys set user_data/CustomKey.dat 2 shoot keyboard H\n"
      "      PLAYER 1 or 2; BINDING left right up down take shoot;\n"
      "      DEVICE keyboard, or a joystick number (0, joystick1, ...)\n"
      "  default [FILE]                            write the default configuration (use flag "
      "clear)\n"
      "FILE defaults to %s (run in the game folder).\n"
      "Files are replaced atomically; on any error the old file stays as it was.\n",
      kDefaultKeyFile);
  if (out == stdout) PrintKeyNames(stdout);
}

// Reports `why` and the usage on standard error and returns 2, the status main gives for every
// argument error.
int BadArguments(const char* why) {
  std::fprintf(stderr, "torvane-keys: %s\n", why);
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return BadArguments("no command given");
  const std::string& command = args[0];
  // Counts the arguments after the command; for example, "preset pads mine.dat" gives 2, so preset
  // takes args[2] as its file.
  size_t extra = args.size() - 1;
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (command == "show" && extra <= 1) return CommandShow(extra == 1 ? args[1] : kDefaultKeyFile);
  if (command == "default" && extra <= 1)
    return CommandDefault(extra == 1 ? args[1] : kDefaultKeyFile);
  if (command == "preset" && (extra == 1 || extra == 2)) {
    return CommandPreset(args[1], extra == 2 ? args[2] : kDefaultKeyFile);
  }
  if (command == "set" && extra == 5)
    return CommandSet(args[1], args[2], args[3], args[4], args[5]);
  // A known command reaching here had a count its own check rejected, such as "set" with 3
  // arguments, and gets a message naming that command.
  if (command == "show" || command == "default" || command == "preset" || command == "set") {
    return BadArguments(("wrong number of arguments for \"" + command + "\"").c_str());
  }
  return BadArguments(("unknown command \"" + command + "\"").c_str());
}
