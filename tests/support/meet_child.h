// torvane-meet run by a test on 127.0.0.1, on a port the system picks, with
// its log (standard error) read as the test goes.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

struct MeetChild {
  pid_t pid = -1;
  int log = -1;
  uint16_t port = 0;
  std::string seen;  // the log so far
};

// Starts the server and waits (up to 5 s) for the line that names its port;
// port stays 0 when it did not come.
MeetChild MeetChildStart();
// Reads the log until `text` shows (true) or 5 s pass (false).
bool MeetChildLogShows(MeetChild* m, const std::string& text);
// SIGTERM, then its exit status (-1 when it did not exit normally).
int MeetChildStop(MeetChild* m);
