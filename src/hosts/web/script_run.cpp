// The runner-equal mode: the runner's script format, held inputs per frame,
// a state line per presented frame written by the runner's own writer, and
// chosen pictures kept from the canvas. With the virtual clock the page runs
// the frames the runner runs for the same script.
#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "hosts/headless/script.h"
#include "hosts/headless/state_line.h"
#include "hosts/web/web_host.h"
#include "platform/window.h"
#include "shell/shell.h"

namespace {

constexpr int kVkEscape = 27;
constexpr uint32_t kCentre = 32767;

struct ScriptRun {
  bool on = false;
  web::ScriptOptions opt;
  std::vector<headless::ScriptLine> script;
  std::set<int> dumps;
  headless::HeldInputs held;
  int prepared = -1;  // the frame whose inputs are held
  long lines = 0;
  std::vector<std::string> sounds;
};
ScriptRun run;

EM_JS(void, web_state_line, (const char* text, int length), {
  Module.torvaneStateLine(UTF8ToString(text, length));
});
EM_JS(void, web_keep_picture, (int frame), { Module.torvaneKeepPicture(frame); });

bool ParseFrameList(const std::string& text, std::set<int>* out) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const long f = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end || f < 0 || f > 100000000) return false;
    out->insert(static_cast<int>(f));
  }
  return true;
}

bool ReadScript(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!headless::ParseScript(text.str(), &run.script, &why)) {
    *error = "script " + path + " " + why;
    return false;
  }
  return true;
}

}  // namespace

namespace web {

bool ScriptStart(const ScriptOptions& options, std::string* error) {
  run = ScriptRun{};
  run.opt = options;
  if (!options.scriptPath.empty() && !ReadScript(options.scriptPath, error)) return false;
  if (!ParseFrameList(options.dumpFrames, &run.dumps)) {
    *error = "bad frame list: " + options.dumpFrames;
    return false;
  }
  run.on = true;
  return true;
}

bool Scripted() { return run.on; }

// Holds exactly this frame's inputs; keys that become held also arrive as
// key-downs. Once a frame, however often the queue is pumped.
void ScriptBeforeFrame() {
  const int frame = PresentedFrames();
  if (run.prepared == frame) return;
  run.prepared = frame;
  const headless::HeldInputs* now = headless::ScriptInputsAt(run.script, frame);
  const headless::HeldInputs next = now ? *now : headless::HeldInputs{};
  for (int key : next.keys) {
    if (!run.held.keys.count(key)) plat::PostMessage(nullptr, plat::kMsgKeyDown, key, 0);
  }
  run.held = next;
}

void ScriptAfterPresent() {
  const int frame = PresentedFrames() - 1;
  std::vector<std::string> sounds;
  sounds.swap(run.sounds);
  const long index = run.lines++;
  if (run.opt.stateLines) {
    const std::string line = headless::StateLine(static_cast<int>(index), sounds, TraceTakeNew());
    web_state_line(line.data(), static_cast<int>(line.size()));
  }
  if (run.dumps.count(frame)) {
    PutPictureOnCanvas();
    web_keep_picture(frame);
  }
  if (run.opt.frames >= 0 && index + 1 == run.opt.frames) {
    plat::PostMessage(nullptr, plat::kMsgKeyDown, kVkEscape, 0);
  }
}

bool ScriptKeyHeld(int virtualKey) { return run.held.keys.count(virtualKey) != 0; }

bool ScriptJoyPoll(int id, plat::JoyInfo* out) {
  if (id < 0 || id >= run.opt.joysticks) return false;
  *out = plat::JoyInfo{kCentre, kCentre, 0};
  if (auto it = run.held.joys.find(id); it != run.held.joys.end()) {
    *out = plat::JoyInfo{it->second.x, it->second.y, it->second.buttons};
  }
  return true;
}

void ScriptSoundPlayed(const std::string& name) { run.sounds.push_back(name); }

}  // namespace web

// The state line of the newest frame, live or scripted: how the browser tests
// see what keys did.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_state_now() {
  static std::string line;
  line = headless::StateLine(web::PresentedFrames() - 1, {}, {});
  return line.c_str();
}
