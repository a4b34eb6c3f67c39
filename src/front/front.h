// Around the game: what the player sees beyond the game's own picture. The
// labels (online, replay), pause, the how-to-play pages and the notices are
// drawn into the front layer (platform/front_layer.h), which the host lays
// over the game's picture as it presents. The front only reads the game's
// records; it never writes them, so the game computes exactly what it would
// without it. While the front holds the game (paused, a page open), no frame
// of the game runs at all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "shell/shell.h"

// What a program offers. The real game offers everything; the runner draws
// the labels only when asked (--front), and never pauses or opens pages.
enum FrontFeature : uint32_t {
  kFrontLabels = 1,  // labels, hints and notices in the layer
  kFrontHold = 2,    // pause, the how-to-play pages, fast replay
};

// The front's keys, as bits of one word: what is held now.
enum FrontKey : uint32_t {
  kKeyPause = 1,     // P, a controller's Start
  kKeyHelp = 2,      // F1, a controller's Back
  kKeyConfirm = 4,   // Z, a controller's A: turns and closes a page
  kKeyFast = 8,      // F: a replay at four times speed
  kKeyOptions = 16,  // F2: the options screen from the title
  kKeyUp = 32,       // the arrows and a controller's stick or pad, on the options screen
  kKeyDown = 64,
  kKeyLeft = 128,
  kKeyRight = 256,
  kKeyBack = 512,    // X, a controller's B: closes the options screen
};

struct FrontState {
  uint32_t features;
  uint32_t held;        // front keys held at the last poll
  uint32_t pressed;     // front keys that went down at the last poll
  bool paused;
  int32_t page;         // the how-to-play page open, -1 none
  bool waitRelease;     // the game waits until the key that let it go is up
  bool inactive;        // the window lost focus: the game stands still
  int32_t resultFrames; // frames the result banner has stood
  int32_t noPauseFrames;  // frames left of "no pause online"
  bool changed;         // the layer differs from what was last shown
  bool used;            // the layer held something when last drawn
  int32_t optionsRow;   // the options screen's chosen row, -1 when it is closed
};
extern FrontState front;
extern Sheet sheetFront;

constexpr int kFrontHintFrames = 170;   // 2 s at 85 frames a second
constexpr int kFrontPageCount = 2;
constexpr int kFrontFastFrames = 4;     // game frames a turn while F is held

void FrontEnable(uint32_t features);
// The driver a host's main chose, with the front around its frames.
FrameDriver FrontDriver(const FrameDriver& inner);

// One turn of the game under the front: read the front's keys, draw the
// layer, and run `gameFrame` unless the front holds the game (four times in
// a turn while a replay runs fast). Returns what the game's frames returned.
bool FrontFrame(bool (*gameFrame)());
// The game waits for focus: the screen says it is paused and how to go on.
void FrontIdle();

// Which state the game is in, as the front sees it (front_game.cpp).
bool FrontOnTitleChoice();  // the title waits for the first player's choice
bool FrontInMatch();
bool FrontResultWaits();    // the result banner waits for a button
bool FrontOnline();
bool FrontOnlineGuest();
// The two machines reach each other only through the meeting point's relay.
bool FrontOnlineRelayed();
bool FrontReplaying();
// Player 2 has nothing to play with: no controller, no key of theirs.
bool FrontSecondPlayerUnbound();
// The first button of a player as bound now: "Z", "PAD 0 BUTTON 1".
std::string FrontTakeName(int player);
std::string FrontShootName(int player);
std::string FrontMoveName(int player);

// Drawing into the layer (front_draw.cpp). Colours are the game's 1 to 15.
constexpr int kFrontLineHeight = 12;  // the font's 12-row glyphs, one row apart
void FrontClear();
void FrontText(int x, int y, const std::string& text, int colour);
int FrontTextWidth(const std::string& text);
void FrontPanel(int x, int y, int w, int h);
// Lines centred in a panel around (cx, cy), clipped to the shown area.
void FrontCentredPanel(const std::vector<std::string>& lines, int cx, int cy, int colour);
// Words wrapped into lines of at most `width` pixels.
std::vector<std::string> FrontWrap(const std::string& text, int width);
// The part of the picture the screen shows, and the field in it.
plat::Rect FrontShown();
void FrontCopyArt(int x, int y, int w, int h, Sheet& from, int sx, int sy);

// The screens (front_pause.cpp, front_pages.cpp, front_labels.cpp).
void FrontDrawPause();
void FrontDrawInactive();
void FrontDrawPage(int page);
void FrontDrawLabels();
// The options screen (front_options.cpp).
void FrontOptionsOpen();
void FrontOptionsPress(uint32_t pressed);
void FrontDrawOptions();
// The options screen's controls page (front_controls.cpp): each player's six
// bindings; Z on one waits for the next key, button or direction and binds
// it. Writes frontKeyFile (a game path) and the game reads it again at once.
extern std::string frontKeyFile;
void FrontControlsOpen();
bool FrontControlsShown();
void FrontControlsPress(uint32_t pressed);
void FrontDrawControls();
// The page's last word to the player: what was bound, refused or warned.
const std::string& FrontControlsNote();
// A key file's binding in words: "LEFT ARROW", "PAD 0 BUTTON 1" (front_game.cpp).
std::string FrontBindingText(int32_t device, uint16_t code);
