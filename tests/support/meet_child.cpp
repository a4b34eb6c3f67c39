/*
 * Runs the meet server as a child with its standard error piped back, and reads that log in 50 ms
 * polls into `seen` until a wanted text shows. Since `seen` only grows, text found by an earlier
 * call still matches later ones.
 */
#include "support/meet_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kDeadlineMs = 5000;
}

bool MeetChildLogShows(MeetChild* m, const std::string& text) {
  char buffer[512];
  // The deadline counts rounds, not clock time: each round adds 50 even when data came at once.
  for (int waited = 0; m->seen.find(text) == std::string::npos; waited += 50) {
    if (waited > kDeadlineMs || m->log < 0) return false;
    pollfd p{m->log, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      const ssize_t got = read(m->log, buffer, sizeof buffer);
      if (got <= 0) return false;
      m->seen.append(buffer, static_cast<size_t>(got));
    }
  }
  return true;
}

MeetChild MeetChildStart() {
  MeetChild m;
  int fds[2];
  if (pipe(fds) != 0) return m;
  m.pid = fork();
  if (m.pid == 0) {
    dup2(fds[1], 2);
    close(fds[0]);
    execl(TORVANE_MEET_SERVER, "torvane-meet", "--bind", "127.0.0.1", "--port", "0", nullptr);
    _exit(127);
  }
  // The parent's write end must close, or read would never report end of file once the child
  // exits.
  close(fds[1]);
  m.log = fds[0];
  if (MeetChildLogShows(&m, "\n")) {
    // Without "listening on" both searches give npos, so port stays 0.
    const size_t colon = m.seen.find(':', m.seen.find("listening on"));
    if (colon != std::string::npos) m.port = static_cast<uint16_t>(std::stoi(m.seen.substr(colon + 1)));
  }
  return m;
}

int MeetChildStop(MeetChild* m) {
  if (m->pid <= 0) return -1;
  kill(m->pid, SIGTERM);
  int status = -1;
  waitpid(m->pid, &status, 0);
  MeetChildLogShows(m, "stopped by signal");
  close(m->log);
  m->log = -1;
  m->pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
