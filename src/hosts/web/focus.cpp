// The page's focus and visibility are the window's activation: a hidden tab
// or a window that lost focus pauses the game, as the desktop window does.
#include <emscripten/html5.h>

#include "hosts/web/web_host.h"
#include "platform/window.h"

namespace {

bool pageFocused = true;
bool pageVisible = true;
bool active = true;

void Decide() {
  const bool now = pageFocused && pageVisible;
  if (now == active) return;
  active = now;
  if (!now) web::KeyboardForget();
  plat::PostMessage(nullptr, plat::kMsgActivateApp, now ? 1 : 0, 0);
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
  pageFocused = type == EMSCRIPTEN_EVENT_FOCUS;
  Decide();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  pageVisible = !e->hidden;
  Decide();
  return EM_FALSE;
}

}  // namespace

namespace web {

void FocusListen() {
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_focus_callback(target, nullptr, EM_TRUE, OnFocus);
  emscripten_set_blur_callback(target, nullptr, EM_TRUE, OnFocus);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
}

}  // namespace web
