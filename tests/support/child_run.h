// Runs a program in a folder as a child process and reports how it ended,
// what it wrote to standard error and how much memory it took at its peak.
#pragma once
#include <string>
#include <vector>

struct ChildRun {
  int status = -1;         // exit status; -1 when killed or not started
  std::string errors;      // its standard error
  long peakKilobytes = 0;  // ru_maxrss of the child
};

// Kills the child if it is still running after `limitSeconds`, so that a
// program that hangs fails the test instead of stalling the suite.
ChildRun RunChild(const std::string& dir, const std::vector<std::string>& argv,
                  int limitSeconds = 30);
