// The runner in an online session: state lines for confirmed frames only, so
// that the two machines' files compare line by line.
#pragma once
#include <cstdio>
#include <string>

#include "session/online.h"

namespace headless {

// Opens the session's link and hooks its frames: each run of a frame keeps
// its line, and a confirmed frame writes it to `state` (when not null).
// `frames` >= 0 ends the run after that many confirmed frames.
// `lines` counts the lines written, which the runner goes on counting after the session.
bool RunnerOnlineStart(const OnlineOptions& options, FILE* state, long frames, long* lines,
                       std::string* error);

}  // namespace headless
