// Input: pads read from the keyboard and joysticks, the key configuration,
// the pad filters and the menu cursor.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/input.h"

struct PadState {
  uint16_t dir;          // 1 left, 2 right, 4 up, 8 down
  uint16_t buttons;      // 1 first button, 2 second button
  uint16_t dirHistory;   // raw direction bits of the last four frames, newest low
  int32_t dirNumber;     // 5 centred; 1..9 over a 3x3 grid
  int32_t repeatH;
  int32_t repeatV;
  int32_t buttonLatch;
  uint16_t joyButton1;
  uint16_t joyButton2;
};

struct KeyBinding {
  int32_t device;  // DEVICE_KEYBOARD, or a joystick id
  uint16_t code;   // virtual key, axis half or button mask
};

struct KeyPlayerConfig {
  KeyBinding bindings[6];  // left, right, up, down, first button, second button
  int32_t bindingCount;
};

struct KeyConfig {
  KeyPlayerConfig player[2];
  int32_t joystickCount;
  int32_t useConfig;
};

constexpr int32_t DEVICE_KEYBOARD = 8;
constexpr uint16_t AXIS_X_LOW = 256;
constexpr uint16_t AXIS_X_HIGH = 512;
constexpr uint16_t AXIS_Y_LOW = 1024;
constexpr uint16_t AXIS_Y_HIGH = 2048;
constexpr int kKeyConfigFileSize = 112;

extern PadState pads[2];
extern KeyConfig keyConfig;

int KeyConfigRead(const char* path, KeyConfig* config);
// Takes the fields of the file image that `size` bytes cover (little-endian, field by
// field); the rest of the record keeps what it held. Bytes past the 112 are ignored.
void KeyConfigParse(const uint8_t* data, size_t size, KeyConfig* config);
// Writes every field of the record into a file image, leaving the unused bytes alone.
void StoreKeyConfig(const KeyConfig& config, uint8_t* bytes);
void KeyConfigDefault(KeyConfig* config);
void PadInitButtons(PadState* pad);
int PadCountJoysticks();
int PadReadFixed(PadState* pad, int joystickId, int sources);
int PadReadConfigured(PadState* pad, int count);
int PadAxisTest(const plat::JoyInfo& answer, uint16_t code);

void PadRepeat(PadState* pad);
void PadEdge(PadState* pad);

struct MenuCursor {
  int32_t col;
  int32_t row;
  int32_t x;
  int32_t y;
};

void MenuCursorMove(PadState* pad, MenuCursor* cursor, int cellWidth, int cellHeight, int originX,
                    int originY, int highestCol, int highestRow);
