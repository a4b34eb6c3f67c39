// The key configuration record: its defaults and its 112-byte file image.
// The image is taken apart field by field, little-endian, so the record's own
// layout and the machine's byte order never matter.
#include <type_traits>

#include "input/input.h"

namespace {

constexpr size_t kBindingSize = 8;  // device 4, code 2, two unused bytes
constexpr size_t kPlayerSize = 52;  // six bindings, then the binding count
constexpr size_t kJoystickCountAt = 104;
constexpr size_t kUseConfigAt = 108;

// Overwrites the low bytes of `value` with the bytes of the field that the image
// holds. A field cut short by the end of the image takes only the bytes present,
// as a raw copy of a short file into the record would.
template <typename T>
void TakeField(const uint8_t* data, size_t size, size_t at, T* value) {
  if (at >= size) return;
  size_t present = size - at;
  if (present > sizeof(T)) present = sizeof(T);
  using U = std::make_unsigned_t<T>;
  U bits = static_cast<U>(*value);
  for (size_t i = 0; i < present; ++i) {
    bits = static_cast<U>(bits & ~(static_cast<U>(0xFF) << (8 * i)));
    bits = static_cast<U>(bits | (static_cast<U>(data[at + i]) << (8 * i)));
  }
  *value = static_cast<T>(bits);
}

void PutLe(uint8_t* at, uint32_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void SetBinding(KeyBinding* binding, int32_t device, uint16_t code) {
  binding->device = device;
  binding->code = code;
}

}  // namespace

void KeyConfigParse(const uint8_t* data, size_t size, KeyConfig* config) {
  if (size > static_cast<size_t>(kKeyConfigFileSize)) size = kKeyConfigFileSize;
  for (size_t p = 0; p < 2; ++p) {
    KeyPlayerConfig* player = &config->player[p];
    size_t base = p * kPlayerSize;
    for (size_t b = 0; b < 6; ++b) {
      size_t at = base + b * kBindingSize;
      TakeField(data, size, at, &player->bindings[b].device);
      TakeField(data, size, at + 4, &player->bindings[b].code);
    }
    TakeField(data, size, base + 6 * kBindingSize, &player->bindingCount);
  }
  TakeField(data, size, kJoystickCountAt, &config->joystickCount);
  TakeField(data, size, kUseConfigAt, &config->useConfig);
}

void StoreKeyConfig(const KeyConfig& config, uint8_t* bytes) {
  for (size_t p = 0; p < 2; ++p) {
    const KeyPlayerConfig& player = config.player[p];
    uint8_t* base = bytes + p * kPlayerSize;
    for (size_t b = 0; b < 6; ++b) {
      PutLe(base + b * kBindingSize, static_cast<uint32_t>(player.bindings[b].device), 4);
      PutLe(base + b * kBindingSize + 4, player.bindings[b].code, 2);
    }
    PutLe(base + 6 * kBindingSize, static_cast<uint32_t>(player.bindingCount), 4);
  }
  PutLe(bytes + kJoystickCountAt, static_cast<uint32_t>(config.joystickCount), 4);
  PutLe(bytes + kUseConfigAt, static_cast<uint32_t>(config.useConfig), 4);
}

void KeyConfigDefault(KeyConfig* config) {
  static const uint16_t kFirstKeys[6] = {37, 39, 38, 40, 90, 88};  // arrows, Z, X
  static const uint16_t kSecondCodes[6] = {AXIS_X_LOW, AXIS_X_HIGH, AXIS_Y_LOW, AXIS_Y_HIGH, 1, 2};
  for (int b = 0; b < 6; ++b) {
    SetBinding(&config->player[0].bindings[b], DEVICE_KEYBOARD, kFirstKeys[b]);
    SetBinding(&config->player[1].bindings[b], 0, kSecondCodes[b]);
  }
  config->player[0].bindingCount = 6;
  config->player[1].bindingCount = 6;
  config->joystickCount = 2;
  config->useConfig = 0;
}
