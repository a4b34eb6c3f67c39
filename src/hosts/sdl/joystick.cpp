// Joysticks by id, from SDL game controllers with a fallback to plain SDL
// joysticks. Devices sit in a slot table: a device that connects takes the
// lowest free slot, and one that leaves frees only its own, so the ids of the
// devices that remain never change while the game runs.
//
// Controllers in the standard layout answer like this:
//   X: left stick or D-pad left/right; Y: left stick or D-pad up/down. A stick
//   pushed past half-way, or the D-pad, gives the end of the range (0 or
//   65535); otherwise the axis reads centred (32767).
//   Buttons: 1 A (south), 2 B (east), 3 X (west), 4 Y (north), 5 left
//   shoulder, 6 right shoulder, 7 back, 8 start, 9 D-pad left, 10 D-pad right,
//   11 D-pad up, 12 D-pad down, 13 guide, 14 left stick press, 15 right stick
//   press, 16 misc (share / capture), 17 left trigger, 18 right trigger
//   (triggers past half-way).
// Buttons 9 to 12 are the D-pad because a key file's axis halves also answer
// to those four buttons: so they agree with the directions they stand for.
//
// Plain joysticks: X and Y from axes 0 and 1 over their whole range, the first
// hat overriding them while pressed; button n is SDL button n - 1.
#include <SDL.h>

#include "platform/host.h"
#include "hosts/sdl/sdl_input.h"

namespace {

constexpr uint32_t kAxisMin = 0;
constexpr uint32_t kAxisCentre = 32767;
constexpr uint32_t kAxisMax = 65535;
constexpr Sint16 kHalfWay = 16384;

struct JoySlot {
  bool used;
  SDL_JoystickID instance;
  SDL_GameController* controller;  // null for a plain joystick
  SDL_Joystick* joystick;          // the controller's own joystick, or the plain one
};

JoySlot slots[plat::kMaxJoysticks];
bool subsystemsUp = false;

const SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_MISC1,
};

int SlotOf(SDL_JoystickID instance) {
  for (int i = 0; i < plat::kMaxJoysticks; ++i) {
    if (slots[i].used && slots[i].instance == instance) return i;
  }
  return -1;
}

int FreeSlot() {
  for (int i = 0; i < plat::kMaxJoysticks; ++i) {
    if (!slots[i].used) return i;
  }
  return -1;
}

// Opens the device at this SDL device index, unless a slot already holds it (a
// controller is announced both as a joystick and as a controller).
void OpenDevice(int deviceIndex) {
  SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0 || SlotOf(instance) >= 0) return;
  int slot = FreeSlot();
  if (slot < 0) return;
  JoySlot opened = {true, instance, nullptr, nullptr};
  if (SDL_IsGameController(deviceIndex)) {
    opened.controller = SDL_GameControllerOpen(deviceIndex);
    if (opened.controller != nullptr)
      opened.joystick = SDL_GameControllerGetJoystick(opened.controller);
  }
  if (opened.joystick == nullptr) opened.joystick = SDL_JoystickOpen(deviceIndex);
  if (opened.joystick == nullptr) return;
  slots[slot] = opened;
}

void CloseSlot(JoySlot* slot) {
  if (slot->controller != nullptr) {
    SDL_GameControllerClose(slot->controller);
  } else if (slot->joystick != nullptr) {
    SDL_JoystickClose(slot->joystick);
  }
  *slot = JoySlot{};
}

void CloseDevice(SDL_JoystickID instance) {
  int slot = SlotOf(instance);
  if (slot >= 0) CloseSlot(&slots[slot]);
}

// One controller axis with its two D-pad buttons: the extreme or the centre.
uint32_t ControllerAxis(SDL_GameController* pad, SDL_GameControllerAxis axis,
                        SDL_GameControllerButton lowButton, SDL_GameControllerButton highButton) {
  Sint16 value = SDL_GameControllerGetAxis(pad, axis);
  if (SDL_GameControllerGetButton(pad, lowButton) || value < -kHalfWay) return kAxisMin;
  if (SDL_GameControllerGetButton(pad, highButton) || value > kHalfWay) return kAxisMax;
  return kAxisCentre;
}

void PollController(SDL_GameController* pad, plat::JoyInfo* out) {
  out->xPos = ControllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                             SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  out->yPos = ControllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_BUTTON_DPAD_UP,
                             SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  out->buttons = 0;
  int bit = 0;
  for (SDL_GameControllerButton button : kControllerButtons) {
    if (SDL_GameControllerGetButton(pad, button)) out->buttons |= 1u << bit;
    ++bit;
  }
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kHalfWay)
    out->buttons |= 1u << bit;
  ++bit;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kHalfWay)
    out->buttons |= 1u << bit;
}

uint32_t JoystickAxis(SDL_Joystick* stick, int axis) {
  if (axis >= SDL_JoystickNumAxes(stick)) return kAxisCentre;
  return static_cast<uint32_t>(SDL_JoystickGetAxis(stick, axis) + 32768);
}

void PollJoystick(SDL_Joystick* stick, plat::JoyInfo* out) {
  out->xPos = JoystickAxis(stick, 0);
  out->yPos = JoystickAxis(stick, 1);
  if (SDL_JoystickNumHats(stick) > 0) {
    Uint8 hat = SDL_JoystickGetHat(stick, 0);
    if (hat & SDL_HAT_LEFT) out->xPos = kAxisMin;
    if (hat & SDL_HAT_RIGHT) out->xPos = kAxisMax;
    if (hat & SDL_HAT_UP) out->yPos = kAxisMin;
    if (hat & SDL_HAT_DOWN) out->yPos = kAxisMax;
  }
  out->buttons = 0;
  int count = SDL_JoystickNumButtons(stick);
  for (int i = 0; i < count && i < 32; ++i) {
    if (SDL_JoystickGetButton(stick, i)) out->buttons |= 1u << i;
  }
}

}  // namespace

void SdlJoystickInit() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) return;  // no joysticks
  subsystemsUp = true;
  // Devices present at start take their slots in SDL's order; their added
  // events, which follow, find them already open.
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) OpenDevice(i);
}

void SdlJoystickHandleEvent(const SDL_Event& event) {
  if (!subsystemsUp) return;
  switch (event.type) {
    case SDL_JOYDEVICEADDED: OpenDevice(event.jdevice.which); break;
    case SDL_CONTROLLERDEVICEADDED: OpenDevice(event.cdevice.which); break;
    case SDL_JOYDEVICEREMOVED: CloseDevice(event.jdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseDevice(event.cdevice.which); break;
    default: break;
  }
}

void SdlJoystickShutdown() {
  if (!subsystemsUp) return;
  for (JoySlot& slot : slots) {
    if (slot.used) CloseSlot(&slot);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  subsystemsUp = false;
}

namespace host {

bool JoyPoll(int id, plat::JoyInfo* out) {
  if (id < 0 || id >= plat::kMaxJoysticks || !slots[id].used) return false;
  const JoySlot& slot = slots[id];
  if (!SDL_JoystickGetAttached(slot.joystick)) return false;
  if (slot.controller != nullptr) {
    PollController(slot.controller, out);
  } else {
    PollJoystick(slot.joystick, out);
  }
  return true;
}

}  // namespace host
