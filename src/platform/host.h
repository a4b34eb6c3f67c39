// The host interface: what each host (SDL, headless) provides to the platform
// core. Exactly one host is linked into an executable.
#pragma once
#include <cstdint>

#include "platform/input.h"
#include "platform/types.h"

namespace host {

// Time.
uint32_t TimeGetTime();
int32_t ClockMs();
// A frame has been granted and starts now; the next one is not due before the
// millisecond counter reads `nextDue`. The SDL host logs the moment, and
// sleeps through the wait rather than waking every millisecond of it.
void FrameBegins(uint32_t nextDue);

// Window. The window starts hidden; ShowDisplay shows it once a display mode
// is set, full screen or windowed as the host decides, and posts an activation.
bool CreateWindow(const char* caption, int width, int height);
void ShowDisplay(int width, int height);
void SetCursorVisible(bool visible);
// Turns waiting host events into window messages (plat::PostMessage).
void PumpEvents();
// Blocks until a host event may be waiting.
void WaitEvents();
void ShowMessageBox(const char* text, const char* caption);

// Display.
bool ModeAccepted(int width, int height, int bitsPerPixel);
// Monitor refresh in Hz; 0 when not known.
uint32_t RefreshRate();
// Shows a picture: 8-bit pixels through a 256-entry palette.
void Present(const uint8_t* pixels, int width, int height, int pitch,
             const plat::PaletteEntry* palette);

// How the picture fills the screen: full screen or a window, and the field
// (the part where the game draws) or the whole 320 x 240 picture.
struct DisplayChoice {
  bool fullScreen;
  bool wholePicture;
};
// Shows the game as `choice` says: at once, or from ShowDisplay when called
// before it. A host keeps what it cannot show (the runner has no screen; a
// page enters full screen only on a player's key).
void ChooseDisplay(const DisplayChoice& choice);
// What the host shows now.
DisplayChoice DisplayChosen();

// The front layer (platform/front_layer.h) changed while the game's picture
// did not (a pause, a page over a held game): show it over the last picture.
void FrontChanged();
// The part of the game's 320 x 240 picture the screen shows, in its pixels:
// where the front may draw and be seen.
plat::Rect ShownArea();

// Input.
bool KeyHeld(int virtualKey);
bool JoyPoll(int id, plat::JoyInfo* out);

}  // namespace host
