/*
 * Runs torvane-headless through the shell with every argument single-quoted, and collects its exit
 * status, state lines and standard error from files in a TempDir. PlayVia starts the host on a
 * second thread and the guest 100 ms later on the calling thread, then waits for both. Play
 * repeats PlayVia on the next port when the host cannot listen. SummaryCount reads a number back
 * out of the captured standard error, and RunOne runs one runner in a folder of its own.
 */
#include "support/online_pair.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace online_pair {
namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  // A quote inside closes the quoting, adds an escaped quote and reopens, so it's becomes
  // 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Peer Run(const TempDir& dir, const std::string& name, const std::string& script,
         const std::vector<std::string>& args, int limitSeconds) {
  std::string cmd = "cd " + Quote(TORVANE_GAME_DIR) + " && TORVANE_TRACE=1 timeout -s KILL " +
                    std::to_string(limitSeconds) + " " + Quote(TORVANE_HEADLESS);
  if (!script.empty()) {
    dir.Write(name + ".script", script);
    cmd += " --script " + Quote(dir.File(name + ".script"));
  }
  for (const std::string& a : args) cmd += " " + Quote(a);
  // Files are named by peer, so host and guest share one folder without clashing.
  cmd += " --state " + Quote(dir.File(name + ".jsonl")) + " 2>" + Quote(dir.File(name + ".err"));
  const int rc = std::system(cmd.c_str());
  Peer peer;
  peer.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  peer.stateText = ReadAll(dir.File(name + ".jsonl"));
  std::istringstream lines(peer.stateText);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) peer.lines.push_back(line);
  }
  peer.errors = ReadAll(dir.File(name + ".err"));
  return peer;
}

}  // namespace

// Below the system's range of ephemeral ports, where the guests' own sockets live.
int FreshPort(int salt) { return 20000 + (static_cast<int>(getpid()) * 37 + salt * 7) % 12000; }

Pair PlayVia(int port, int joinPort, const std::string& hostScript,
             const std::vector<std::string>& hostArgs, const std::string& guestScript,
             const std::vector<std::string>& guestArgs, int limitSeconds) {
  TempDir dir;
  Pair pair;
  std::vector<std::string> h = hostArgs;
  h.insert(h.begin(), {"--host", std::to_string(port)});
  std::vector<std::string> g = guestArgs;
  g.insert(g.begin(), {"--join", "127.0.0.1:" + std::to_string(joinPort)});
  // Captures by reference; host.get() below waits for this thread before dir and h leave scope, so
  // the folder is removed only after both peers are read.
  auto host = std::async(std::launch::async,
                         [&] { return Run(dir, "host", hostScript, h, limitSeconds); });
  // The guest keeps trying for 10 s, so the host's start-up need not be awaited.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pair.guest = Run(dir, "guest", guestScript, g, limitSeconds);
  pair.host = host.get();
  return pair;
}

Pair Play(int port, const std::string& hostScript, const std::vector<std::string>& hostArgs,
          const std::string& guestScript, const std::vector<std::string>& guestArgs,
          int limitSeconds) {
  Pair pair;
  // A port some other program holds is tried again on the next one.
  for (int attempt = 0; attempt < 5; ++attempt, ++port) {
    pair = PlayVia(port, port, hostScript, hostArgs, guestScript, guestArgs, limitSeconds);
    // Only a host that could not listen moves on to the next port, e.g. 25000 then 25001; after
    // five such failures the last pair comes back with that error.
    if (pair.host.errors.find("cannot listen on port") == std::string::npos) break;
  }
  return pair;
}

long SummaryCount(const Peer& peer, const std::string& label) {
  // The last summary counts; e.g. "... dropped 3 out of window" with label "out of window" finds
  // the space before the label, steps back over "3" and returns 3, or -1 when no digit comes right
  // before it.
  const size_t summary = peer.errors.rfind(" confirmed; dropped ");
  if (summary == std::string::npos) return -1;
  const size_t at = peer.errors.find(" " + label, summary);
  if (at == std::string::npos) return -1;
  size_t digits = at;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(peer.errors[digits - 1]))) --digits;
  if (digits == at) return -1;
  return std::stol(peer.errors.substr(digits, at - digits));
}

Peer RunOne(const std::string& script, const std::vector<std::string>& args, int limitSeconds) {
  TempDir dir;
  // The folder goes when RunOne returns, after Run has read its files.
  return Run(dir, "alone", script, args, limitSeconds);
}

}  // namespace online_pair
