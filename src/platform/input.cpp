// Keyboard and joystick polling: the host answers, the fault switches can
// silence the joysticks.
#include "platform/input.h"

#include "platform/faults.h"
#include "platform/host.h"
#include "platform/types.h"

namespace plat {

bool KeyHeld(int virtualKey) { return host::KeyHeld(virtualKey); }

int JoyGetPos(int id, JoyInfo* out) {
  if (faults.noJoysticks) return kErrGeneric;
  if (id < 0 || id >= kMaxJoysticks) return kErrGeneric;
  JoyInfo answer;
  if (!host::JoyPoll(id, &answer)) return kErrGeneric;
  *out = answer;
  return kOk;
}

}  // namespace plat
