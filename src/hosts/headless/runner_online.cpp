// State lines of an online session: kept as each frame runs (again), written
// once it is confirmed. Trace lines of one machine alone (the session's
// "online: ..." and the recorder's "replay ...") stay out of the lines, which
// both machines must write alike.
#include "hosts/headless/runner_online.h"

#include <vector>

#include "hosts/headless/sound_log.h"
#include "hosts/headless/state_line.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace headless {
namespace {

constexpr int kVkEscape = 27;

struct OnlineRun {
  FILE* state;
  long frames;
  long* written;
  std::vector<std::string> lines;  // by frame, a ring as long as the session's
};
OnlineRun onlineRun;

void FrameRan(uint32_t frame) {
  HeadlessTakeSoundPlays();  // what was heard; the lines say what the frame played
  std::vector<std::string> sounds;
  for (const auto& [group, voice] : OnlineFrameSounds(frame)) {
    sounds.push_back(std::string(soundGroupNames[group]) + ":" + std::to_string(voice));
  }
  std::vector<std::string> traces;
  for (std::string& t : TraceTakeNew()) {
    if (t.rfind("online: ", 0) != 0 && t.rfind("replay ", 0) != 0) traces.push_back(std::move(t));
  }
  onlineRun.lines[frame % kRollbackRing] =
      StateLine(static_cast<int>(frame), sounds, traces);
}

void FrameConfirmed(uint32_t frame) {
  // One tick may confirm several frames; the run ends at the count asked for.
  if (onlineRun.frames >= 0 && static_cast<long>(frame) >= onlineRun.frames) return;
  const std::string& line = onlineRun.lines[frame % kRollbackRing];
  if (onlineRun.state) std::fwrite(line.data(), 1, line.size(), onlineRun.state);
  *onlineRun.written = static_cast<long>(frame) + 1;
  if (onlineRun.frames >= 0 && static_cast<long>(frame) + 1 == onlineRun.frames) {
    plat::PostMessage(nullptr, plat::kMsgKeyDown, kVkEscape, 0);
  }
}

}  // namespace

bool RunnerOnlineStart(const OnlineOptions& options, FILE* state, long frames, long* lines,
                       std::string* error) {
  if (!OnlineOpen(options, error)) return false;
  onlineRun = OnlineRun{state, frames, lines, std::vector<std::string>(kRollbackRing)};
  online.frameRan = FrameRan;
  online.frameConfirmed = FrameConfirmed;
  return true;
}

}  // namespace headless
