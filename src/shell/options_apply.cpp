// Options reach the game as plain records and the mixer as a gain.
#include "game/game.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "shell/options.h"
#include "shell/shell.h"

float OptionsGain(const GameOptions& options) {
  return options.muted ? 0.0f : static_cast<float>(options.volume) / 100.0f;
}

void OptionsApplySound() { plat::SetMasterGain(OptionsGain(gameOptions)); }

void OptionsToggleMute() {
  gameOptions.muted = !gameOptions.muted;
  // Only the gain: the game's records may be a replay's or the other
  // machine's at this moment.
  OptionsApplySound();
  OptionsSave();
  DebugTrace("sound %s", gameOptions.muted ? "muted" : "on again");
}

void OptionsApply() {
  cpuLevel = gameOptions.cpuLevel;
  colourMarks = gameOptions.marks ? 1 : 0;
  OptionsApplySound();
}

void OptionsApplyDisplay() {
  host::ChooseDisplay(host::DisplayChoice{gameOptions.fullScreen, gameOptions.wholePicture});
}

namespace {
// Switches one half of what the host shows, and keeps only that half: the
// other may be one the environment chose for this run alone.
void SwitchDisplay(bool host::DisplayChoice::*half, bool GameOptions::*kept) {
  host::DisplayChoice shown = host::DisplayChosen();
  shown.*half = !(shown.*half);
  host::ChooseDisplay(shown);
  gameOptions.*kept = host::DisplayChosen().*half;
  OptionsSave();
}
}  // namespace

void OptionsSwitchFullScreen() {
  SwitchDisplay(&host::DisplayChoice::fullScreen, &GameOptions::fullScreen);
}

void OptionsSwitchPicture() {
  SwitchDisplay(&host::DisplayChoice::wholePicture, &GameOptions::wholePicture);
}
