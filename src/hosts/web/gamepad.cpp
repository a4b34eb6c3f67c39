// Gamepads through the Gamepad API. The browser keeps a pad's index while it
// stays connected, so the index is the joystick id, as the desktop game's
// slots keep the ids of the devices that remain.
#include <emscripten/html5.h>

#include <cstring>

#include "hosts/web/gamepad_map.h"
#include "hosts/web/web_host.h"
#include "platform/host.h"

namespace {

bool connected[plat::kMaxJoysticks];
plat::JoyInfo joys[plat::kMaxJoysticks];

web::PadReading ReadingOf(const EmscriptenGamepadEvent& e) {
  web::PadReading r{};
  r.standard = std::strcmp(e.mapping, "standard") == 0;
  r.axes = e.numAxes < web::kPadAxes ? e.numAxes : web::kPadAxes;
  for (int i = 0; i < r.axes; ++i) r.axis[i] = e.axis[i];
  r.buttons = e.numButtons < web::kPadButtons ? e.numButtons : web::kPadButtons;
  for (int i = 0; i < r.buttons; ++i) {
    r.pressed[i] = e.digitalButton[i] != 0;
    r.value[i] = e.analogButton[i];
  }
  return r;
}

}  // namespace

namespace web {

void GamepadsSample() {
  for (bool& c : connected) c = false;
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count && i < plat::kMaxJoysticks; ++i) {
    EmscriptenGamepadEvent e;
    if (emscripten_get_gamepad_status(i, &e) != EMSCRIPTEN_RESULT_SUCCESS || !e.connected) continue;
    connected[i] = true;
    joys[i] = JoyOfPad(ReadingOf(e));
  }
}

}  // namespace web

namespace host {

bool JoyPoll(int id, plat::JoyInfo* out) {
  if (web::Scripted()) return web::ScriptJoyPoll(id, out);
  if (id < 0 || id >= plat::kMaxJoysticks || !connected[id]) return false;
  *out = joys[id];
  return true;
}

}  // namespace host
