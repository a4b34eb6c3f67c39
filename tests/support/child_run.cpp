/*
 * Forks a child that changes into `dir`, sends its standard error to a fresh temporary file and
 * runs argv[0], exiting 127 if the folder change or the exec fails. The parent polls wait4 every
 * 10 ms and, after `limitSeconds`, kills and reaps it; status is the exit code only after a normal
 * exit, else -1, and the captured error text is read back before the file is removed.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ChildRun RunChild(const std::string& dir, const std::vector<std::string>& argv, int limitSeconds) {
  ChildRun run;
  char errTemplate[] = "/tmp/torvane-child-XXXXXX";
  const int errFd = mkstemp(errTemplate);
  if (errFd < 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(errFd, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(errFd);
  int status = 0;
  rusage usage{};
  for (int waited = 0; pid > 0; waited += 10) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (waited >= limitSeconds * 1000) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    usleep(10000);
  }
  run.status = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKilobytes = usage.ru_maxrss;
  std::ifstream in(errTemplate, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  run.errors = text.str();
  unlink(errTemplate);
  return run;
}
