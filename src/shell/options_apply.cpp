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

// Each switch keeps only its own half: the other may be one the environment
// chose for this run alone.
void OptionsSwitchFullScreen() {
  host::DisplayChoice shown = host::DisplayChosen();
  shown.fullScreen = !shown.fullScreen;
  host::ChooseDisplay(shown);
  gameOptions.fullScreen = host::DisplayChosen().fullScreen;
  OptionsSave();
}

void OptionsSwitchPicture() {
  host::DisplayChoice shown = host::DisplayChosen();
  shown.wholePicture = !shown.wholePicture;
  host::ChooseDisplay(shown);
  gameOptions.wholePicture = host::DisplayChosen().wholePicture;
  OptionsSave();
}
