// The SDL host's events become the window's messages: focus is activation,
// Escape a key-down, expose a paint, closing the window a close.
#include "platform/host.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_input.h"
#include "platform/window.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {
// Virtual-key codes of the keys whose key-down messages mean something.
int VirtualKeyOf(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_RETURN: return 13;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_DOWN: return 40;
    default: return 0;
  }
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      plat::PostMessage(nullptr, plat::kMsgActivateApp, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      plat::PostMessage(nullptr, plat::kMsgActivateApp, 0, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      plat::PostMessage(nullptr, plat::kMsgPaint, 0, 0);
      sdlhost::Redraw();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      sdlhost::Redraw();
      break;
    case SDL_WINDOWEVENT_MOVED:
      plat::PostMessage(nullptr, plat::kMsgMove, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      plat::PostMessage(nullptr, plat::kMsgClose, 0, 0);
      break;
    default:
      break;
  }
}

void OnKeyDown(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;
  // A key being bound is only a key: the page refuses F3 with its reason.
  const bool switches = !keysTakenAsBindings;
  if (switches && e.keysym.scancode == SDL_SCANCODE_RETURN && (e.keysym.mod & KMOD_ALT)) {
    OptionsSwitchFullScreen();
    return;
  }
  if (switches && e.keysym.scancode == SDL_SCANCODE_F3) {
    OptionsSwitchPicture();
    return;
  }
  if (const int vk = VirtualKeyOf(e.keysym.scancode)) {
    plat::PostMessage(nullptr, plat::kMsgKeyDown, static_cast<uintptr_t>(vk), 0);
  }
}
}  // namespace

namespace host {

void PumpEvents() {
  SdlInputBeginPump();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    SdlInputHandleEvent(e);
    if (e.type == SDL_QUIT) {
      plat::PostMessage(nullptr, plat::kMsgClose, 0, 0);
    } else if (e.type == SDL_WINDOWEVENT) {
      OnWindowEvent(e.window);
    } else if (e.type == SDL_KEYDOWN) {
      OnKeyDown(e.key);
    }
  }
}

void WaitEvents() {
  // With a joystick attached SDL cannot block on its events and would poll
  // them every millisecond; a 10 ms nap answers a returning player just as
  // well at a tenth of the wake-ups.
  if (SDL_NumJoysticks() > 0) {
    SDL_Delay(10);
    return;
  }
  SDL_WaitEventTimeout(nullptr, 100);
}

}  // namespace host
