// The application shell: entry, window procedure, frame loop, start-up and
// shut-down, the setting file and the trace outlet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

struct DisplayMode {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
};

struct Setting {
  int32_t nScreenType;
};

extern void* hInstMain;
extern plat::Window* hWndMain;
extern uint32_t nPlayMode;     // 0 title, 1 one player against the CPU, 2 two players
extern uint8_t bPalAnim;       // a fade runs: upload palWork every frame
extern uint8_t bActive;        // the application is the active one
extern uint8_t bReady;         // start-up finished
extern uint32_t bLowRefresh;   // present by copy instead of flip
extern DisplayMode displayModes[2];
extern plat::Rect rcClient;
// A screen waits for a key to bind: Escape and M reach it as keys, and
// neither quit nor mute.
extern bool keysTakenAsBindings;

// Frame-pacing state of FramePace: a started bit and the next deadline.
struct FramePaceState {
  bool started;
  uint32_t nextTick;
};
extern FramePaceState framePace;
constexpr int kFramesPerSecond = 85;

// How frames are driven: live (recorded), from a replay, or online. The
// host's main chooses one before start-up; the shell only calls it, so it
// never learns which it is. Every entry is required.
struct FrameDriver {
  void (*seed)(uint32_t ms);                     // start-up seeds the game's random generator
  int32_t (*displaySetting)(int32_t fromFile);   // the display setting to use (a replay has its own)
  bool (*frame)();                               // one frame after the pacing; false ends the run
  bool (*playsUnfocused)();                      // frames go on while the window is inactive
  void (*exit)();                                // shut-down, before the devices are released
};
void ShellSetFrameDriver(const FrameDriver& driver);
const FrameDriver& ShellFrameDriver();

// The entry as two calls, so that whoever owns the loop (a blocking host loop,
// or a browser's animation frames) can drive it. ShellStart is WinMain's
// start-up: window class, window, GameInit; false after a failure it has
// already reported. ShellRunTurn is one turn of its message loop: every
// waiting message, then one frame unless the application is inactive.
enum ShellTurn {
  kTurnFrame,  // a frame ran
  kTurnIdle,   // inactive: no frame ran; a blocking host waits for a message
  kTurnEnd,    // the program ended; *exitStatus holds its status
};
bool ShellStart(void* hInstance);
ShellTurn ShellRunTurn(int* exitStatus);

bool GameInit(plat::Window* hWnd);
// Paces, then runs one frame through the frame driver.
bool GameFrame();
// GameFrame without the pacing: restore, read the pads, clear, run the mode,
// upload the fading palette, and present only when `show` is set.
bool GameStep(bool show);
// A step drawn into the back buffer only, with every sound held back: how a
// session runs frames again after loading an earlier state.
bool GameStepUnseen();
// Shows the back buffer as the frame does.
void GamePresent();
void GameExit(plat::Window* hWnd);
bool FramePace(int fps);
intptr_t WndProc(plat::Window* hWnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

int ReadSetting(Setting* lpSet);

// The single outlet of every trace and failure message.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Trace lines written since the last call, in order (the headless runner's
// per-frame "traces").
std::vector<std::string> TraceTakeNew();
// Every trace line of the run, in order.
const std::vector<std::string>& TraceAll();
// Writes the run's trace lines and the last file error to standard error: the
// message a user sees when the program ends through a failure.
void TraceReportFailure();
// The program named at the head of that report ("torvane" unless a host says).
void TraceSetProgramName(const char* name);

// Exit status of a run that ended through a failure.
constexpr int kFailureExitStatus = 1;
