// The two pads and the key configuration live for the whole run.
#include "input/input.h"

PadState pads[2];
KeyConfig keyConfig;
