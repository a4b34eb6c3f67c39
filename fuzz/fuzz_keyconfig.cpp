// The key file's path into the game: any bytes parsed as the record, then the
// configured and the fixed reads and the filters, with every key and joystick
// held and with nothing held. No binding may read past its player or poll a
// joystick the record does not name.
#include <cstddef>
#include <cstdint>

#include "input/input.h"
#include "hosts/headless/headless.h"

namespace {

void HoldEverything(bool held) {
  for (int vk = 0; vk < 256; ++vk) headless::SetKeyHeld(vk, held);
  headless::SetJoystickCount(held ? plat::kMaxJoysticks : 0);
  for (int id = 0; id < plat::kMaxJoysticks && held; ++id)
    headless::SetJoystick(id, 0, 65535, 0xFFFFFFFFu);
}

void ReadAndFilter() {
  PadInitButtons(&pads[0]);
  PadInitButtons(&pads[1]);
  PadReadConfigured(pads, 2);
  PadReadFixed(&pads[0], 0, 3);
  PadReadFixed(&pads[1], 1, 1);
  for (PadState& pad : pads) {
    PadRepeat(&pad);
    PadEdge(&pad);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keyConfig = KeyConfig{};
  KeyConfigParse(data, size, &keyConfig);
  for (bool held : {true, false}) {
    HoldEverything(held);
    ReadAndFilter();
    keyConfig.useConfig = keyConfig.useConfig == 0 ? 1 : 0;
    ReadAndFilter();
  }
  return 0;
}
