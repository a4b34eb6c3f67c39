// Two headless runners playing one online session on the loopback address:
// the host and the guest start side by side and each writes its own lines.
#pragma once
#include <string>
#include <vector>

namespace online_pair {

struct Peer {
  int status = -1;
  std::vector<std::string> lines;
  std::string stateText;
  std::string errors;
};

struct Pair {
  Peer host;
  Peer guest;
};

// A port of the test's own, so that tests running side by side do not meet.
int FreshPort(int salt = 0);

// Starts `torvane-headless --host PORT` with the host's script and arguments,
// then the guest with `--join 127.0.0.1:PORT`; both with TORVANE_TRACE set
// and killed after `limitSeconds`.
Pair Play(int port, const std::string& hostScript, const std::vector<std::string>& hostArgs,
          const std::string& guestScript, const std::vector<std::string>& guestArgs,
          int limitSeconds = 240);

// The same, with the guest joining `joinPort` (a proxy in front of the host)
// instead of the host's own port; one attempt only.
Pair PlayVia(int port, int joinPort, const std::string& hostScript,
             const std::vector<std::string>& hostArgs, const std::string& guestScript,
             const std::vector<std::string>& guestArgs, int limitSeconds = 240);

// The integer before `label` in the session's last trace ("online: ... N label"),
// -1 when absent: e.g. "out of window", "bytes of pads held".
long SummaryCount(const Peer& peer, const std::string& label);

// Runs one runner alone, in the same way.
Peer RunOne(const std::string& script, const std::vector<std::string>& args, int limitSeconds = 60);

}  // namespace online_pair
