// The browser host: the runner's virtual clock, the canvas, the keyboard with
// presses latched until read, gamepads, WebAudio fed by the mixer, and the
// runner-equal scripted mode. Only this folder includes Emscripten's headers.
#pragma once
#include <cstdint>
#include <string>

#include "platform/input.h"

namespace web {

// The virtual millisecond counter: every read advances it by 1 ms, as the
// runner's does, so frames are identical whatever the real timing.
void ClockStart(uint32_t startMs);

// Key and focus events from the page's window; pads sampled once a pump.
void KeyboardListen();
void KeyboardBeginPump();
void KeyboardForget();
void GamepadsSample();
void FocusListen();

// The newest picture onto the canvas when it changed since it was last shown.
void ShowNewestPicture();
// True once the game showed its display: choices from then on are a player's.
bool DisplayUp();

// The runner-equal mode: the runner's script format and options.
struct ScriptOptions {
  std::string scriptPath;  // empty: no script, every frame holds nothing
  long frames = -1;        // after this many presented frames the run ends
  int joysticks = 0;
  std::string dumpFrames;  // frames whose canvas picture the page keeps
  bool stateLines = true;  // off to time the frames alone
};
bool ScriptStart(const ScriptOptions& options, std::string* error);
bool Scripted();
// Before each frame: the script's inputs for it.
void ScriptBeforeFrame();
// After a frame was presented: its state line, picture and the run's end.
void ScriptAfterPresent();
// The scripted inputs the devices answer with while a script runs.
bool ScriptKeyHeld(int virtualKey);
bool ScriptJoyPoll(int id, plat::JoyInfo* out);
void ScriptSoundPlayed(const std::string& name);

// Frames presented so far, and the picture as the canvas shows it.
int PresentedFrames();
void PutPictureOnCanvas();

}  // namespace web
