// What the game would have sounded like: the mix of every presented frame,
// written to a WAV file, so that whole matches can be listened to and their
// loudness measured.
#pragma once
#include <string>

// Opens the file; false with the reason when it cannot be written.
bool MixFileOpen(const std::string& path, std::string* whyNot);
// Mixes one frame's worth of samples at the game's pace of 85 frames per
// second (silence while no sound device exists) and appends them.
void MixFileFrame();
// Completes the header and closes the file.
void MixFileClose();
