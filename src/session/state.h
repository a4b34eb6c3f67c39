// The game state as one value: every mutable record of the game in one list,
// saved, loaded and checksummed together. A record the game gains must join
// the list; the runner's sync test finds one that did not.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using GameState = std::vector<uint8_t>;

// Bytes of a saved state (the same for every state of this build).
size_t StateSize();
void SaveState(GameState* out);
// Restores a saved state and brings the sheets in line with it: each mode's
// sheets are loaded exactly while its phase says so. False, with nothing
// changed, for a state of the wrong size or one the game could never be in.
bool LoadState(const GameState& state);
// FNV-1a over the saved state; the options at its end count only when one
// of them is not at its default.
uint32_t StateChecksum();
uint32_t StateChecksumOf(const GameState& state);
// The name of the first record in which two saved states differ, or "" when
// they are equal.
std::string StateFirstDifference(const GameState& a, const GameState& b);
// Every record in which they differ, in the order of the list.
std::vector<std::string> StateDifferences(const GameState& a, const GameState& b);
// Whether a saved state holds values the game could be in ("" when it does),
// else the first record found wrong.
std::string StateCheck(const GameState& state);
// Whether a saved state is that of a match about to run its load frame.
bool StateAtMatchLoad(const GameState& state);
// Bytes of the records a state held before the options joined the list (its
// first part): what replays of the first format saved and checked.
size_t StateLegacySize();
// FNV-1a over the first `bytes` of a saved state (all of it when larger).
uint32_t StateChecksumOfFirst(const GameState& state, size_t bytes);
// Names of the records, in the order of the saved state.
std::vector<std::string> StateRecordNames();

// Fault hook for the tests: LoadState leaves this record as it is (as if the
// list had forgotten it), while checksums still cover it. "" for none.
void StateFaultUnsaved(const std::string& recordName);
// Whether a name is one of the records.
bool StateHasRecord(const std::string& recordName);
