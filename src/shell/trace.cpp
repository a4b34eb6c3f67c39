// The trace outlet. Normally nobody sees it; a run that fails shows it on
// standard error, and TORVANE_TRACE=1 prints every line as it is written.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "shell/shell.h"

namespace {
std::vector<std::string> traceLines;
size_t traceTaken = 0;
const char* programName = "torvane";

bool TraceEcho() {
  static const bool echo = [] {
    const char* v = std::getenv("TORVANE_TRACE");
    return v && *v && *v != '0';
  }();
  return echo;
}
}  // namespace

void DebugTrace(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  traceLines.emplace_back(text);
  if (TraceEcho()) std::fprintf(stderr, "trace: %s\n", text);
}

std::vector<std::string> TraceTakeNew() {
  std::vector<std::string> fresh(traceLines.begin() + traceTaken, traceLines.end());
  traceTaken = traceLines.size();
  return fresh;
}

const std::vector<std::string>& TraceAll() { return traceLines; }

void TraceSetProgramName(const char* name) { programName = name; }

void TraceReportFailure() {
  std::fprintf(stderr, "%s: stopped by a failure\n", programName);
  for (const std::string& line : traceLines) std::fprintf(stderr, "  %s\n", line.c_str());
  if (!plat::LastFileError().empty()) {
    std::fprintf(stderr, "  %s\n", plat::LastFileError().c_str());
  }
}
