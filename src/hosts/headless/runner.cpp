// Options, input per frame, state lines, picture dumps and the end of a run.
#include "hosts/headless/runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/display.h"
#include "platform/faults.h"
#include "hosts/blocking_loop.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/mix_file.h"
#include "hosts/headless/runner_online.h"
#include "hosts/headless/script.h"
#include "hosts/headless/sound_log.h"
#include "hosts/headless/state_line.h"
#include "platform/window.h"
#include "shell/frame_input.h"
#include "session/drivers.h"
#include "session/session.h"
#include "session/state.h"
#include "shell/shell.h"

namespace headless {
namespace {

// A set of frame indexes, given as single frames, inclusive ranges and one every:K step; all
// matches any frame.
struct FrameSet {
  std::set<int> frames;
  std::vector<std::pair<int, int>> ranges;
  int every = 0;
  bool all = false;
  // Matches if any form does: with every = 10 and the range (3, 5), frames 4 and 20 match and
  // frame 7 does not; frame 0 matches any step, since 0 % K is 0.
  bool Has(int f) const {
    if (all || frames.count(f)) return true;
    if (every > 0 && f % every == 0) return true;
    for (const auto& r : ranges) {
      if (f >= r.first && f <= r.second) return true;
    }
    return false;
  }
};

struct Options {
  // -1 means no limit: AfterPresent compares against it only when it is 0 or more.
  long frames = -1;
  std::string script;
  uint32_t startMs = 1000;
  uint32_t refresh = 60;
  std::vector<std::pair<int, int>> modes{{320, 240}, {640, 480}};
  int joysticks = 0;
  std::string state;
  std::string dump;
  std::string mix;
  FrameSet dumpFrames;
  bool dumpFramesGiven = false;
  FrameSet lose;
  // -1 is never a presented frame's index, so nothing is deactivated unless --deactivate sets it.
  int deactivateAfter = -1;
  uint32_t deactivateMs = 0;
  bool random = false;
  uint64_t seed = 0;
  int syncTest = 0;
  OnlineOptions online;
  std::string replay;
  std::string record;
  bool help = false;
};

// One frame the sync test may run again: the state before it and what it read.
struct PastFrame {
  int frame;
  GameState before;
  FrameInput input;
};

// Everything one run keeps; RunnerMain assigns a fresh one first, so a second call starts with no
// leftovers.
struct Run {
  Options opt;
  std::vector<ScriptLine> script;
  RandomInput random;
  // The keys held in the previous frame, so that ApplyInputs posts a key-down only for a key newly
  // held.
  std::set<int> held;
  // The --state file, null when no state lines are written.
  FILE* state = nullptr;
  // State lines written (or due, without --state). Offline it is the frame's
  // index; after an online session the lines go on from the confirmed ones.
  long lines = 0;
  std::deque<PastFrame> past;  // the sync test's last frames, oldest first
};
Run run;

// Posting a key-down of this key is how the runner ends the game, both at --frames and for
// --frames 0.
constexpr int kVkEscape = 27;

// The whole text must be a decimal number within [min, max]: null, empty text, trailing characters
// as in "12x", or a value out of range give false and leave *out unchanged.
bool ToLong(const char* text, long min, long max, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end || v < min || v > max) return false;
  *out = v;
  return true;
}

// Items are split at commas: "3,10-12,every:100" adds frame 3, the range (10, 12) and the step
// 100. A later every: replaces an earlier one; on a bad item it returns false with the earlier
// items already added.
bool ParseFrameSet(const std::string& text, FrameSet* set) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t dash = item.find('-');
    long a = 0, b = 0;
    if (item.rfind("every:", 0) == 0) {
      if (!ToLong(item.c_str() + 6, 1, 100000000, &a)) return false;
      set->every = static_cast<int>(a);
    } else if (dash == std::string::npos) {
      if (!ToLong(item.c_str(), 0, 100000000, &a)) return false;
      set->frames.insert(static_cast<int>(a));
    } else {
      if (!ToLong(item.substr(0, dash).c_str(), 0, 100000000, &a) ||
          !ToLong(item.substr(dash + 1).c_str(), 0, 100000000, &b) || b < a) {
        return false;
      }
      set->ranges.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
  }
  return true;
}

// The modes are cleared first, so the list given replaces the defaults rather than adding to them;
// "320x240,640x480" gives two pairs, each side between 1 and 16384.
bool ParseModes(const std::string& text, std::vector<std::pair<int, int>>* modes) {
  modes->clear();
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    long w = 0, h = 0;
    const size_t x = item.find('x');
    if (x == std::string::npos || !ToLong(item.substr(0, x).c_str(), 1, 16384, &w) ||
        !ToLong(item.substr(x + 1).c_str(), 1, 16384, &h)) {
      return false;
    }
    modes->emplace_back(static_cast<int>(w), static_cast<int>(h));
  }
  return true;
}

// Fault injection beyond the runner contract, for tests of failure paths.
bool ParseFault(const std::string& what) {
  long n = 0;
  // True when what starts with prefix followed by a number from 1 to 1000000, left in n:
  // "surface:3" sets surfaceCreateAt to 3.
  auto at = [&](const char* prefix) {
    return what.rfind(prefix, 0) == 0 && ToLong(what.c_str() + std::strlen(prefix), 1, 1000000, &n);
  };
  plat::Faults& f = plat::faults;
  // The flags go into plat::faults for the platform code to act on; an unknown name, or unsaved:
  // with a record StateHasRecord does not know, returns false, which ParseOptions reports as a bad
  // value.
  if (what == "display") f.displayCreate = true;
  else if (what == "cooplevel") f.cooperativeLevel = true;
  else if (what == "attach") f.attachedSurface = true;
  else if (what == "setpalette") f.setPalette = true;
  else if (what == "sound") f.soundDevice = true;
  else if (what == "soundlock") f.soundLock = true;
  else if (what == "nojoysticks") f.noJoysticks = true;
  else if (at("surface:")) f.surfaceCreateAt = static_cast<int>(n);
  else if (at("palette:")) f.paletteCreateAt = static_cast<int>(n);
  else if (at("soundbuffer:")) f.soundBufferAt = static_cast<int>(n);
  else if (what.rfind("unsaved:", 0) == 0 && StateHasRecord(what.substr(8)))
    StateFaultUnsaved(what.substr(8));
  else return false;
  return true;
}

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: torvane-headless [--frames N] [--script FILE | --random SEED]\n"
               "  [--start-ms S] [--refresh HZ] [--modes WxH,...] [--joysticks N]\n"
               "  [--state FILE] [--dump DIR] [--dump-frames LIST|every:K] [--mix WAV]\n"
               "  [--lose-surfaces LIST] [--deactivate F:MS] [--sync-test K] [--fail WHAT]\n"
               "  [--replay FILE | --record FILE]\n"
               "  WHAT: display, cooplevel, surface:N, attach, palette:N, setpalette,\n"
               "        sound, soundbuffer:N, soundlock, nojoysticks, unsaved:RECORD\n");
  // kOnlineUsage is a format string that takes the default port.
  std::fprintf(to, kOnlineUsage, kNetDefaultPort);
  std::fprintf(to,
               "  online, --frames counts confirmed frames and --state writes them only\n"
               "  (--sync-test, --replay and --dump are for runs alone);\n"
               "  --net-version V says version V in the hello (tests of the refusal);\n"
               "  --net-cut F sends nothing from frame F on (tests of a silent machine);\n"
               "  --net-desync F sends a wrong checksum for frame F (tests of a desync);\n"
               "  --net-raise-ack F [--net-raise-ack-ms MS] overstates the acks sent from\n"
               "  frame F for MS ms (300; 0: for good) by 8 frames and loses the pads that\n"
               "  come in the first 300 ms (tests of a rewritten packet)\n");
}

// Returns true at --help without looking further; otherwise parses every option, then refuses
// combinations that exclude each other, printing the reason to stderr before any false.
bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      o->help = true;
      return true;
    }
    std::string onlineError;
    // Online options are tried first: negative means one was malformed, positive that it was
    // taken, zero that the name is not an online one.
    const int online = OnlineParseOption(argc, argv, &i, &o->online, &onlineError);
    if (online < 0) {
      std::fprintf(stderr, "torvane-headless: %s\n", onlineError.c_str());
      return false;
    }
    if (online > 0) continue;
    // Every option left takes a value, so a name at the end of argv fails here even when it is not
    // a known option.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "torvane-headless: %s needs a value\n", name.c_str());
      return false;
    }
    const char* value = argv[++i];
    long n = 0;
    // An empty file name is a mistake, never "none": --replay "" would play live.
    bool ok = *value != '\0';
    // Parsing branches use the comma operator: ok becomes the parse result and the field is stored
    // even when the parse failed, which ends the run below anyway. Branches that only store a name
    // keep ok from the empty-value check.
    if (name == "--frames") ok = ToLong(value, 0, 2000000000, &o->frames);
    else if (name == "--script") o->script = value;
    else if (name == "--start-ms") ok = ToLong(value, 0, 4294967295L, &n), o->startMs = static_cast<uint32_t>(n);
    else if (name == "--refresh") ok = ToLong(value, 0, 10000, &n), o->refresh = static_cast<uint32_t>(n);
    else if (name == "--modes") ok = ParseModes(value, &o->modes);
    else if (name == "--joysticks") ok = ToLong(value, 0, 16, &n), o->joysticks = static_cast<int>(n);
    else if (name == "--state") o->state = value;
    else if (name == "--dump") o->dump = value;
    else if (name == "--mix") o->mix = value;
    else if (name == "--dump-frames") ok = ParseFrameSet(value, &o->dumpFrames), o->dumpFramesGiven = true;
    else if (name == "--lose-surfaces") ok = ParseFrameSet(value, &o->lose);
    else if (name == "--random") ok = ToLong(value, 0, 2000000000, &n), o->random = true, o->seed = static_cast<uint64_t>(n);
    else if (name == "--fail") ok = ParseFault(value);
    else if (name == "--replay") o->replay = value;
    else if (name == "--record") o->record = value;
    else if (name == "--sync-test") ok = ToLong(value, 1, 1000, &n), o->syncTest = static_cast<int>(n);
    else if (name == "--deactivate") {
      const char* colon = std::strchr(value, ':');
      long f = 0, ms = 0;
      // The value is F:MS: "120:500" deactivates after frame 120 is presented and reactivates once
      // a wait has moved the clock 500 ms on.
      ok = colon && ToLong(std::string(value, colon).c_str(), 0, 2000000000, &f) &&
           ToLong(colon + 1, 0, 2000000000, &ms);
      o->deactivateAfter = static_cast<int>(f);
      o->deactivateMs = static_cast<uint32_t>(ms);
    } else {
      std::fprintf(stderr, "torvane-headless: unknown option %s\n", name.c_str());
      return false;
    }
    if (!ok) {
      std::fprintf(stderr, "torvane-headless: bad value for %s: %s\n", name.c_str(),
                   *value ? value : "(empty)");
      return false;
    }
  }
  if (o->random && !o->script.empty()) {
    std::fprintf(stderr, "torvane-headless: --script and --random exclude each other\n");
    return false;
  }
  if (!o->replay.empty() && (o->random || !o->script.empty() || !o->record.empty())) {
    std::fprintf(stderr, "torvane-headless: --replay excludes --script, --random and --record\n");
    return false;
  }
  // A session runs its frames again itself, and its frames come from the network.
  if (o->online.role != kOnlineOff && (o->syncTest > 0 || !o->replay.empty() || !o->dump.empty())) {
    std::fprintf(stderr, "torvane-headless: --host and --join exclude --sync-test, --replay and --dump\n");
    return false;
  }
  // Without --dump-frames, every frame is dumped whenever --dump is given.
  if (!o->dumpFramesGiven) o->dumpFrames.all = true;
  return true;
}

// Reads the whole file into memory and hands the text to ParseScript; either failure prints its
// reason and returns false.
bool LoadScript(const std::string& path, std::vector<ScriptLine>* script) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "torvane-headless: cannot read the script %s\n", path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!ParseScript(text.str(), script, &error)) {
    std::fprintf(stderr, "torvane-headless: script %s %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Holds exactly this frame's inputs; keys that become held also arrive as key-downs.
void ApplyInputs(const HeldInputs& inputs) {
  // Releasing everything first means any key or joystick missing from this frame's inputs is let
  // go, and joysticks return to the centre.
  ReleaseAllInput();
  for (int key : inputs.keys) {
    SetKeyHeld(key, true);
    // A key held over several frames posts one key-down, at the frame it was first held.
    if (!run.held.count(key)) plat::PostMessage(nullptr, plat::kMsgKeyDown, key, 0);
  }
  run.held = inputs.keys;
  for (const auto& [id, joy] : inputs.joys) SetJoystick(id, joy.x, joy.y, joy.buttons);
}

// Does nothing before the game has a display.
void LoseSurfaces() {
  plat::Display* display = plat::CurrentDisplay();
  if (!display) return;
  for (plat::Surface* s : display->Surfaces()) s->MarkLost();
}

// Closes the state file so the lines written so far are flushed, then exits with the failure
// status.
[[noreturn]] void SyncFailure(int frame, int from, const std::string& what) {
  std::fprintf(stderr,
               "torvane-headless: sync test: frame %d: run again from the state before frame %d, "
               "%s\n",
               frame, from, what.c_str());
  if (run.state) std::fclose(run.state);
  std::exit(kFailureExitStatus);
}

// The last frame ran; load the state of K frames back, run those frames again
// with what they read, unseen and unheard, and the state must come out the same.
void SyncCheck() {
  // Nothing is remembered before the first frame of a run, so there is nothing to check.
  if (run.past.empty()) return;
  // The newest frame's input is known only once that frame has run, so it is filled in here rather
  // than in SyncRemember.
  run.past.back().input = InputOfFrame();
  GameState now;
  // The state after the frame that really ran; it is loaded back at the end so the run goes on
  // from it, not from the rerun.
  SaveState(&now);
  const PastFrame& oldest = run.past.front();
  if (!LoadState(oldest.before)) {
    SyncFailure(run.past.back().frame, oldest.frame, "the saved state was refused");
  }
  // Each remembered frame is run again, oldest first, with the input it read; InputFedExactly
  // fails the test when the frame read its input a different number of times than recorded.
  for (const PastFrame& p : run.past) {
    InputFeed(p.input);
    const bool ok = GameStepUnseen();
    const bool exact = InputFedExactly();
    InputStopFeeding();
    if (!ok) SyncFailure(p.frame, oldest.frame, "the frame failed");
    if (!exact) {
      SyncFailure(p.frame, oldest.frame,
                  "the round timer read its clock a different number of times");
    }
  }
  GameState again;
  SaveState(&again);
  // StateDifferences names the records that differ; one name takes the singular wording.
  if (again != now) {
    const std::vector<std::string> names = StateDifferences(now, again);
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    SyncFailure(run.past.back().frame, oldest.frame,
                names.size() == 1 ? "the record " + list + " differs"
                                  : "the records " + list + " differ");
  }
  LoadState(now);
}

// Runs before every frame: checks the frames remembered so far, drops the oldest once syncTest are
// held, then saves the state before this frame. With --sync-test 3, before frame 10 it reruns
// frames 7 to 9 from the state before frame 7, then drops 7 and adds 10.
void SyncRemember(int frame) {
  if (run.opt.syncTest <= 0) return;
  // A replay's first frame starts from the recording's state, loaded as the
  // frame begins, not from the state before it: remember from frame 1 on.
  if (!run.opt.replay.empty() && frame == 0) return;
  SyncCheck();
  if (static_cast<int>(run.past.size()) == run.opt.syncTest) run.past.pop_front();
  PastFrame next{frame, {}, {}};
  SaveState(&next.before);
  run.past.push_back(std::move(next));
}

// The beforeFrame hook, called once per frame index. Input comes from the random source, else from
// the script's line for this frame, else nothing is held.
void BeforeFrame(int frame) {
  SyncRemember(frame);
  // Surfaces are marked lost before the frame runs, so the game finds them lost while drawing this
  // frame.
  if (run.opt.lose.Has(frame) && !run.opt.lose.all) LoseSurfaces();
  if (run.opt.random) {
    ApplyInputs(RandomInputNext(&run.random));
  } else if (const HeldInputs* held = ScriptInputsAt(run.script, frame)) {
    ApplyInputs(*held);
  } else {
    ApplyInputs(HeldInputs{});
  }
}

// The afterPresent hook, given the index of the frame just presented.
void AfterPresent(int frame) {
  // A session writes its confirmed frames itself.
  if (OnlineActive()) return;
  // Sounds and traces are taken every frame even without --state, so each state line holds only
  // what came since the frame before.
  const std::vector<std::string> sounds = HeadlessTakeSoundPlays();
  const std::vector<std::string> traces = TraceTakeNew();
  // lines counts presented frames whether or not a file is written, so --frames works without
  // --state.
  const long index = run.lines++;
  if (run.state) {
    const std::string line = StateLine(static_cast<int>(index), sounds, traces);
    std::fwrite(line.data(), 1, line.size(), run.state);
  }
  if (!run.opt.mix.empty()) MixFileFrame();
  if (!run.opt.dump.empty() && run.opt.dumpFrames.Has(frame)) {
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame-%06d.bmp", run.opt.dump.c_str(), frame);
    if (!WritePictureBmp(path)) std::fprintf(stderr, "torvane-headless: cannot write %s\n", path);
  }
  // With --frames 5 the fifth present has index 4, and an Escape key-down is posted after it to
  // end the run.
  if (run.opt.frames >= 0 && index + 1 == run.opt.frames) {
    plat::PostMessage(nullptr, plat::kMsgKeyDown, kVkEscape, 0);
  }
  // The clock jumps on by deactivateMs when the shell next waits for events.
  if (frame == run.opt.deactivateAfter) Deactivate(run.opt.deactivateMs);
}

}  // namespace

// Returns 2 for bad options or files that cannot be opened, 0 for --help, the failure status when
// a replay or an online session cannot start, and otherwise the shell's own status.
int RunnerMain(int argc, char** argv) {
  run = Run{};
  TraceSetProgramName("torvane-headless");
  if (!ParseOptions(argc, argv, &run.opt)) {
    Usage(stderr);
    return 2;
  }
  if (run.opt.help) {
    Usage(stdout);
    return 0;
  }
  if (!run.opt.script.empty() && !LoadScript(run.opt.script, &run.script)) return 2;
  if (!run.opt.state.empty()) {
    run.state = std::fopen(run.opt.state.c_str(), "wb");
    if (!run.state) {
      std::fprintf(stderr, "torvane-headless: cannot write %s\n", run.opt.state.c_str());
      return 2;
    }
  }
  if (!run.opt.mix.empty()) {
    std::string why;
    if (!MixFileOpen(run.opt.mix, &why)) {
      std::fprintf(stderr, "torvane-headless: %s\n", why.c_str());
      return 2;
    }
  }
  // A replay that cannot be loaded ends the run before the host is set up.
  if (!run.opt.replay.empty()) {
    std::string error;
    if (!SessionPlayReplay(run.opt.replay, &error)) {
      std::fprintf(stderr, "torvane-headless: %s\n", error.c_str());
      if (run.state) std::fclose(run.state);
      return kFailureExitStatus;
    }
  } else if (!run.opt.record.empty()) {
    SessionRecordToFile(run.opt.record);
  }
  // Reset clears hooks, modes and input, so it comes before every setting below and SetHooks after
  // it.
  Reset(run.opt.startMs);
  SetRefresh(run.opt.refresh);
  SetModes(run.opt.modes);
  SetJoystickCount(run.opt.joysticks);
  RandomInputSeed(&run.random, run.opt.seed);
  SetHooks(Hooks{BeforeFrame, AfterPresent});
  if (run.opt.online.role != kOnlineOff) {
    std::string error;
    if (!RunnerOnlineStart(run.opt.online, run.state, run.opt.frames, &run.lines, &error)) {
      std::fprintf(stderr, "torvane-headless: %s\n", error.c_str());
      if (run.state) std::fclose(run.state);
      return kFailureExitStatus;
    }
  }
  // --frames 0: nothing is presented; end before the first frame.
  if (run.opt.frames == 0) plat::PostMessage(nullptr, plat::kMsgKeyDown, kVkEscape, 0);
  // A replay takes precedence, then an online session; otherwise frames read the live input the
  // hooks hold.
  ShellSetFrameDriver(!run.opt.replay.empty()              ? SessionReplayDriver()
                      : run.opt.online.role != kOnlineOff ? SessionOnlineDriver()
                                                          : SessionLiveDriver());
  // Blocks until the game ends, by the posted Escape or otherwise.
  const int status = RunShellBlocking();
  if (run.state) std::fclose(run.state);
  // MixFileClose does nothing without --mix; with it, it writes the final sizes into the header.
  MixFileClose();
  // Only a replay that played to its end prints its frame count and state checksum.
  const ReplayOutcome outcome = SessionReplayOutcome();
  if (outcome.finished) {
    std::printf("replay %s: %ld frames, state checksum %08x\n", run.opt.replay.c_str(),
                outcome.frames, outcome.checksum);
  }
  return status;
}

}  // namespace headless
