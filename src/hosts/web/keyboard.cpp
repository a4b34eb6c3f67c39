// The keyboard by physical key position. A press that is released before the
// game polls must still count once: a key-down latches its position, and the
// latch is dropped at the first pump after a poll has seen it. A driver's tap
// comes as a down and an up between two frames; the latch keeps it.
#include <emscripten/html5.h>

#include "hosts/web/key_codes.h"
#include "hosts/web/web_host.h"
#include "platform/host.h"
#include "platform/window.h"

namespace {

bool held[web::kKeyPositions];
bool latched[web::kKeyPositions];
bool latchSeen[web::kKeyPositions];

// Keys the page itself would act on (scrolling, a focus move) are the game's
// while it has them, but never with Control, Alt or Meta held: the browser's
// own shortcuts keep working.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const int position = web::KeyPositionOf(e->code);
  if (position < 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (!e->repeat) {
      held[position] = true;
      latched[position] = true;
      latchSeen[position] = false;
      if (const int vk = web::KeyDownMessageCode(e->code)) {
        plat::PostMessage(nullptr, plat::kMsgKeyDown, static_cast<uintptr_t>(vk), 0);
      }
    }
  } else {
    held[position] = false;
  }
  return e->ctrlKey || e->altKey || e->metaKey ? EM_FALSE : EM_TRUE;
}

bool PositionHeld(int position) {
  if (position < 0) return false;
  if (latched[position]) {
    latchSeen[position] = true;
    return true;
  }
  return held[position];
}

}  // namespace

namespace web {

void KeyboardListen() {
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(target, nullptr, EM_TRUE, OnKey);
}

// A key let go while the page was away never sends its key-up.
void KeyboardForget() {
  for (bool& h : held) h = false;
}

void KeyboardBeginPump() {
  for (int i = 0; i < kKeyPositions; ++i) {
    if (latched[i] && latchSeen[i]) {
      latched[i] = false;
      latchSeen[i] = false;
    }
  }
}

}  // namespace web

namespace host {

bool KeyHeld(int virtualKey) {
  if (web::Scripted()) return web::ScriptKeyHeld(virtualKey);
  int first = -1, second = -1;
  if (!web::KeyPositionsOf(virtualKey, &first, &second)) return false;
  // Both are asked, so a latch on either side is seen and then dropped.
  const bool a = PositionHeld(first);
  const bool b = PositionHeld(second);
  return a || b;
}

}  // namespace host
