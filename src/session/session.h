// Recording and playback around the shell's frames. A frame is recorded from
// what it read (InputOfFrame); a replayed frame is fed what was recorded.
#pragma once
#include <cstdint>
#include <string>

// The real game records every match into a folder and keeps the newest ones.
constexpr int kReplaysKept = 50;
void SessionRecordToFolder(const std::string& folder);
// Removes all but the newest `keep` of the recorder's replays in a folder
// (named for the time the match began), by when they were written, never
// `justWritten`; other files are left alone.
void ReplayKeepNewest(const std::string& folder, int keep, const std::string& justWritten = "");
// Turns each unfinished recording that no running game holds into a replay
// of its frames up to its last whole checksum, and removes those with none.
void ReplayRecoverFolder(const std::string& folder);
// The runner records the run's first match into one file.
void SessionRecordToFile(const std::string& path);
// Records nothing more; a match being recorded is saved as it stands.
void SessionRecordStop();

// Plays a replay instead of reading the devices. False, with a message naming
// the file, the frame and the reason, when the file is refused.
bool SessionPlayReplay(const std::string& path, std::string* error);
bool SessionPlaying();
// After playback: the frames played and the state's checksum after the last.
struct ReplayOutcome {
  bool finished;
  long frames;
  uint32_t checksum;
};
ReplayOutcome SessionReplayOutcome();

// Start-up hands over the display setting it read; a replay answers with the
// one it was recorded with.
int32_t SessionDisplaySetting(int32_t fromFile);

// Around each frame the shell runs. SessionAfterFrame is false when a replay
// has left its recording (the reason is in the trace).
void SessionBeforeFrame();
bool SessionAfterFrame();
// At shut-down: a recording cut short is saved up to its last frame.
void SessionEnd();

// The recorder's side, called by the session.
void RecordBeforeFrame();
void RecordAfterFrame();
void RecordEnd();
// Whether a match beginning now would be recorded.
bool RecordWanted();
// Remembers the display setting for the files' headers; returns it.
int32_t RecordDisplaySetting(int32_t setting);
