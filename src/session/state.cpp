// The list of the game's mutable records and what it takes to save, load and
// compare them. Sheets are not in it: they follow from the modes' phases.
#include "session/state.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"
#include "input/input.h"
#include "session/random.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

// A record is plain bytes at an address, or a pair of functions for what
// holds pointers or lives outside the game's globals.
struct StateRecord {
  const char* name;
  void* data;
  size_t size;
  void (*save)(uint8_t* out);
  void (*load)(const uint8_t* in);
};

// The animation's sequence table is a pointer; saved as 0 (none) or 1.
//
// Saved states, their checksums and so replays carry the players as a build
// with 8-byte pointers lays them out: the table's slot 8 bytes wide and
// aligned, with the padding that follows. A build with 4-byte pointers writes
// and reads that same image field by field, so its states are the desktop's.
constexpr size_t kAnimAt = offsetof(Player, anim);
constexpr size_t kAfterAnim = kAnimAt + sizeof(AnimState);
constexpr size_t kAnimAt64 = (kAnimAt + 7) & ~size_t{7};
// step, tick, the table (8 bytes), sequence, padding
constexpr size_t kStepAt64 = 0, kTickAt64 = 4, kTableAt64 = 8, kSequenceAt64 = 16, kAnimSize64 = 24;
constexpr size_t kPlayerSize64 =
    (kAnimAt64 + kAnimSize64 + (sizeof(Player) - kAfterAnim) + 7) & ~size_t{7};
constexpr bool kPointers64 = sizeof(void*) == 8;
static_assert(!kPointers64 || (kPlayerSize64 == sizeof(Player) && kAnimAt64 == kAnimAt &&
                               offsetof(AnimState, sequences) == kTableAt64 &&
                               offsetof(AnimState, sequence) == kSequenceAt64 &&
                               sizeof(AnimState) == kAnimSize64),
              "the players' saved image is this build's own layout");
constexpr size_t kSequencesAt = kAnimAt64 + kTableAt64;

void SavePlayerFields(const Player& p, uint8_t* out) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(&p);
  std::memset(out, 0, kPlayerSize64);
  std::memcpy(out, in, kAnimAt);
  std::memcpy(out + kAnimAt64 + kStepAt64, &p.anim.step, sizeof p.anim.step);
  std::memcpy(out + kAnimAt64 + kTickAt64, &p.anim.tick, sizeof p.anim.tick);
  std::memcpy(out + kAnimAt64 + kSequenceAt64, &p.anim.sequence, sizeof p.anim.sequence);
  std::memcpy(out + kAnimAt64 + kAnimSize64, in + kAfterAnim, sizeof(Player) - kAfterAnim);
}

void LoadPlayerFields(const uint8_t* in, Player& p) {
  uint8_t* out = reinterpret_cast<uint8_t*>(&p);
  std::memcpy(out, in, kAnimAt);
  std::memcpy(&p.anim.step, in + kAnimAt64 + kStepAt64, sizeof p.anim.step);
  std::memcpy(&p.anim.tick, in + kAnimAt64 + kTickAt64, sizeof p.anim.tick);
  std::memcpy(&p.anim.sequence, in + kAnimAt64 + kSequenceAt64, sizeof p.anim.sequence);
  std::memcpy(out + kAfterAnim, in + kAnimAt64 + kAnimSize64, sizeof(Player) - kAfterAnim);
}

void SavePlayers(uint8_t* out) {
  if (kPointers64) {
    std::memcpy(out, players, sizeof players);
  } else {
    for (int i = 0; i < 2; ++i) SavePlayerFields(players[i], out + i * kPlayerSize64);
  }
  for (int i = 0; i < 2; ++i) {
    const uint64_t table = players[i].anim.sequences ? 1 : 0;
    std::memcpy(out + i * kPlayerSize64 + kSequencesAt, &table, sizeof table);
  }
}

void LoadPlayers(const uint8_t* in) {
  if (kPointers64) {
    std::memcpy(players, in, sizeof players);
  } else {
    for (int i = 0; i < 2; ++i) LoadPlayerFields(in + i * kPlayerSize64, players[i]);
  }
  for (int i = 0; i < 2; ++i) {
    uint64_t table = 0;
    std::memcpy(&table, in + i * kPlayerSize64 + kSequencesAt, sizeof table);
    players[i].anim.sequences = table ? charaSequences : nullptr;
  }
}

// What the palette object shows of the fading entries: a fade's last step
// leaves palWork ahead of it.
constexpr int kFadeEntries = 16;
constexpr size_t kShownSize = sizeof(plat::PaletteEntry) * kFadeEntries;

void SaveShown(uint8_t* out) {
  plat::PaletteEntry shown[kFadeEntries] = {};
  if (lpDDPalette) lpDDPalette->GetEntries(0, kFadeEntries, shown);
  std::memcpy(out, shown, kShownSize);
}

void LoadShown(const uint8_t* in) {
  plat::PaletteEntry shown[kFadeEntries];
  std::memcpy(shown, in, kShownSize);
  if (lpDDPalette) lpDDPalette->SetEntries(0, kFadeEntries, shown);
}

// Which voice of each sound group plays next.
constexpr size_t kTurnsSize = sizeof(int32_t) * 9;

void SaveTurns(uint8_t* out) {
  for (int i = 0; i < 9; ++i)
    std::memcpy(out + i * sizeof(int32_t), &sndGroups[i].next, sizeof(int32_t));
}

void LoadTurns(const uint8_t* in) {
  for (int i = 0; i < 9; ++i) {
    int32_t next = 0;
    std::memcpy(&next, in + i * sizeof(int32_t), sizeof next);
    // A group that was never made (no sound device) has no voice to turn to.
    sndGroups[i].next = next < sndGroups[i].count ? next : 0;
  }
}

void SaveRandom(uint8_t* out) { RandomSave(out); }
void LoadRandom(const uint8_t* in) { RandomLoad(in); }

#define STATE_GLOBAL(g) \
  { #g, &(g), sizeof(g), nullptr, nullptr }

const StateRecord stateRecords[] = {
    STATE_GLOBAL(nPlayMode),
    STATE_GLOBAL(bPalAnim),
    STATE_GLOBAL(titlePhase),
    STATE_GLOBAL(titleState),
    STATE_GLOBAL(titleCursor),
    STATE_GLOBAL(matchPhase),
    STATE_GLOBAL(matchState),
    STATE_GLOBAL(stateFrames),
    STATE_GLOBAL(ringAngle),
    STATE_GLOBAL(timeLeft),
    STATE_GLOBAL(winner),
    STATE_GLOBAL(redeal),
    STATE_GLOBAL(nextSecond),
    STATE_GLOBAL(nextSecondArmed),
    STATE_GLOBAL(duelStep),
    STATE_GLOBAL(duelFrames),
    STATE_GLOBAL(resultStep),
    STATE_GLOBAL(bannerShift),
    STATE_GLOBAL(ringBalls),
    {"players", nullptr, 2 * kPlayerSize64, SavePlayers, LoadPlayers},
    STATE_GLOBAL(pads),
    STATE_GLOBAL(palWork),
    STATE_GLOBAL(palBase),
    {"paletteShown", nullptr, kShownSize, SaveShown, LoadShown},
    STATE_GLOBAL(fadeOutAngle),
    STATE_GLOBAL(fadeInAngle),
    {"soundTurns", nullptr, kTurnsSize, SaveTurns, LoadTurns},
    {"random", nullptr, kRandomStateSize, SaveRandom, LoadRandom},
    // The options that change the game's course or its picture. Kept last, so
    // that a state saved before they existed is this list's beginning.
    STATE_GLOBAL(cpuLevel),
    STATE_GLOBAL(colourMarks),
};

#undef STATE_GLOBAL

std::string unsavedRecord;

size_t TotalSize() {
  size_t total = 0;
  for (const StateRecord& r : stateRecords) total += r.size;
  return total;
}

// Where a named record sits in a saved state; false when there is none.
bool FindRecord(const char* name, size_t* at, size_t* size) {
  size_t offset = 0;
  for (const StateRecord& r : stateRecords) {
    if (std::strcmp(r.name, name) == 0) {
      *at = offset;
      *size = r.size;
      return true;
    }
    offset += r.size;
  }
  return false;
}

template <typename T>
T Read(const GameState& state, const char* name, size_t index = 0) {
  size_t at = 0, size = 0;
  T value{};
  if (FindRecord(name, &at, &size) && (index + 1) * sizeof(T) <= size) {
    std::memcpy(&value, state.data() + at + index * sizeof(T), sizeof(T));
  }
  return value;
}

// A player as the saved image holds it (its own layout, see SavePlayers).
Player ReadPlayer(const GameState& state, size_t index) {
  if (kPointers64) return Read<Player>(state, "players", index);
  Player player{};
  size_t at = 0, size = 0;
  if (FindRecord("players", &at, &size) && (index + 1) * kPlayerSize64 <= size) {
    LoadPlayerFields(state.data() + at + index * kPlayerSize64, player);
  }
  return player;
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// A ball's number is dealt 1 to 3 (0 before the first deal).
bool BallValid(const Ball& ball) { return InRange(ball.colour, 0, 3) && InRange(ball.number, 0, 3); }

// An empty place counts to 100 frames and is refilled at 0.
bool RingBallValid(const Ball& ball) { return BallValid(ball) && InRange(ball.respawn, 0, 100); }

constexpr int32_t kShatterFrames = 48;  // a shattering lasts 48 frames, then stays gone
constexpr int32_t kShotReach = 2000;    // a shot flies 3 pixels a frame for 200 frames

// The last step each of the figures' sequences can rest on: standing loops
// back before its marker is ever kept; a take and a wind-up rest on their end.
constexpr int32_t kLastStep[3] = {0, 2, 2};

// A figure's tick counts up to its step's duration and starts again at 0,
// so it rests below it (standing lasts as long as a 32-bit counter).
bool AnimValid(const AnimState& anim) {
  if (reinterpret_cast<uintptr_t>(anim.sequences) > 1) return false;  // saved as 0 or 1
  if (!InRange(anim.sequence, 0, 2)) return false;
  if (!InRange(anim.step, 0, kLastStep[anim.sequence])) return false;
  const int32_t duration = charaSequences[anim.sequence][anim.step].duration;
  return InRange(anim.tick, 0, duration > 0 ? duration - 1 : 0);
}

// The duel's timers and the shot's flight, which count frames.
bool DuelPartsValid(const Player& p) {
  if (!InRange(p.bodyState, 0, 2) || !InRange(p.shotState, 0, 2)) return false;
  if (!InRange(p.bodyTimer, 0, kShatterFrames) || !InRange(p.shotTimer, 0, kShatterFrames))
    return false;
  return InRange(p.shotX, -kShotReach, kShotReach);
}

bool PlayerValid(const Player& p) {
  if (!AnimValid(p.anim) || !DuelPartsValid(p)) return false;
  // Three balls of at most 3 and the colour's bonus of 3; the CPU waits up to 100 frames.
  if (!InRange(p.score, 0, 12) || !InRange(p.cpuWait, 0, 100)) return false;
  if (!InRange(p.stackCount, 0, 3) || !InRange(p.stackColour, 0, 3)) return false;
  if (!InRange(p.reachBall, -1, 7) || !InRange(p.side, 0, 2)) return false;
  // The wins are drawn one icon each: a huge count would hold a frame up.
  if (!InRange(p.wins, 0, 3)) return false;
  for (const Ball& ball : p.stack) {
    if (!BallValid(ball)) return false;
  }
  return true;
}

// A fade steps its angle by 2 degrees: in from 0 and back to 0 on reaching
// 90, out from 90 and back to 90 on reaching 0. Anything else (NaN, infinity,
// a fraction) is no angle a fade leaves behind.
bool FadeAngleValid(double angle, int low, int high) {
  if (!std::isfinite(angle) || angle < low || angle > high) return false;
  return angle == std::floor(angle) && static_cast<int>(angle) % 2 == 0;
}

// The match's counters, each at a value its frames can leave it at.
const char* MatchCounterWrong(const GameState& state) {
  struct Limit {
    const char* name;
    int32_t low, high;
  };
  static const Limit limits[] = {
      {"stateFrames", 0, 101}, {"ringAngle", 0, 359}, {"timeLeft", 0, 30},
      {"winner", 0, 3},        {"duelStep", 0, 2},    {"duelFrames", 0, 200},
      {"resultStep", 0, 1},    {"bannerShift", 0, 80},
  };
  for (const Limit& limit : limits) {
    if (!InRange(Read<int32_t>(state, limit.name), limit.low, limit.high)) return limit.name;
  }
  return nullptr;
}

bool RandomValid(const GameState& state) {
  size_t at = 0, size = 0;
  if (!FindRecord("random", &at, &size)) return false;
  uint32_t position = 0;
  std::memcpy(&position, state.data() + at, sizeof position);
  return position % 5 == 3 && position / 5 < 31;
}

// Each mode's sheets are held from its load frame to its unload frame.
void SheetsFollowPhases() {
  const bool title = nPlayMode == 0 && titlePhase != 0;
  const bool match = (nPlayMode == 1 || nPlayMode == 2) && matchPhase != 0;
  const bool wanted[7] = {true, match, match, title || match, title, match, match};
  for (int row = 1; row < 7; ++row) {
    Sheet& sheet = sheets[row];
    if (!wanted[row]) {
      DDReleaseSheet(sheet);
    } else if (!sheet.surface) {
      const SheetSpec& entry = sheetTable[row];
      DDLoadSheet(sheet, entry.fileName, entry.colourKey, 8, entry.systemMemory);
    }
  }
}

}  // namespace

size_t StateSize() { return TotalSize(); }

void SaveState(GameState* out) {
  out->assign(TotalSize(), 0);
  uint8_t* at = out->data();
  for (const StateRecord& r : stateRecords) {
    if (r.save) {
      r.save(at);
    } else {
      std::memcpy(at, r.data, r.size);
    }
    at += r.size;
  }
}

bool LoadState(const GameState& state) {
  if (!StateCheck(state).empty()) return false;
  const uint8_t* at = state.data();
  for (const StateRecord& r : stateRecords) {
    if (unsavedRecord != r.name) {
      if (r.load) {
        r.load(at);
      } else {
        std::memcpy(r.data, at, r.size);
      }
    }
    at += r.size;
  }
  SheetsFollowPhases();
  return true;
}

uint32_t StateChecksumOfFirst(const GameState& state, size_t bytes) {
  uint32_t hash = 2166136261u;
  const size_t n = bytes < state.size() ? bytes : state.size();
  for (size_t i = 0; i < n; ++i) {
    hash ^= state[i];
    hash *= 16777619u;
  }
  return hash;
}

// The options are folded in only when one is not at its default, so that a
// state of the arcade CPU without marks sums as it did before they existed:
// replays of the older formats check against their own checksums.
uint32_t StateChecksumOf(const GameState& state) {
  const size_t legacy = StateLegacySize();
  uint32_t hash = StateChecksumOfFirst(state, legacy);
  bool defaults = true;
  for (size_t i = legacy; i < state.size(); ++i) defaults = defaults && state[i] == 0;
  if (defaults) return hash;
  for (size_t i = legacy; i < state.size(); ++i) {
    hash ^= state[i];
    hash *= 16777619u;
  }
  return hash;
}

size_t StateLegacySize() {
  size_t at = 0, size = 0;
  FindRecord("cpuLevel", &at, &size);
  return at;
}

uint32_t StateChecksum() {
  GameState state;
  SaveState(&state);
  return StateChecksumOf(state);
}

std::vector<std::string> StateDifferences(const GameState& a, const GameState& b) {
  if (a.size() != TotalSize() || b.size() != TotalSize()) return {"(state size)"};
  std::vector<std::string> names;
  size_t at = 0;
  for (const StateRecord& r : stateRecords) {
    if (std::memcmp(a.data() + at, b.data() + at, r.size) != 0) names.emplace_back(r.name);
    at += r.size;
  }
  return names;
}

std::string StateFirstDifference(const GameState& a, const GameState& b) {
  const std::vector<std::string> names = StateDifferences(a, b);
  return names.empty() ? "" : names.front();
}

std::string StateCheck(const GameState& state) {
  if (state.size() != TotalSize()) return "(state size)";
  if (Read<uint32_t>(state, "nPlayMode") > 2) return "nPlayMode";
  if (!InRange(Read<int32_t>(state, "titlePhase"), -1, 1)) return "titlePhase";
  if (!InRange(Read<int32_t>(state, "titleState"), 0, 2)) return "titleState";
  if (!InRange(Read<int32_t>(state, "matchPhase"), -1, 1)) return "matchPhase";
  if (!InRange(Read<int32_t>(state, "matchState"), 0, 6)) return "matchState";
  if (const char* wrong = MatchCounterWrong(state)) return wrong;
  for (size_t i = 0; i < 8; ++i) {
    if (!RingBallValid(Read<Ball>(state, "ringBalls", i))) return "ringBalls";
  }
  for (size_t i = 0; i < 2; ++i) {
    if (!PlayerValid(ReadPlayer(state, i))) return "players";
  }
  for (size_t i = 0; i < 9; ++i) {
    if (!InRange(Read<int32_t>(state, "soundTurns", i), 0, soundTable[i].voices - 1))
      return "soundTurns";
  }
  if (!FadeAngleValid(Read<double>(state, "fadeInAngle"), 0, 88)) return "fadeInAngle";
  if (!FadeAngleValid(Read<double>(state, "fadeOutAngle"), 2, 90)) return "fadeOutAngle";
  if (!RandomValid(state)) return "random";
  if (!InRange(Read<int32_t>(state, "cpuLevel"), 0, kCpuLevels - 1)) return "cpuLevel";
  if (Read<uint8_t>(state, "colourMarks") > 1) return "colourMarks";
  return "";
}

bool StateAtMatchLoad(const GameState& state) {
  if (state.size() != TotalSize()) return false;
  const uint32_t mode = Read<uint32_t>(state, "nPlayMode");
  return (mode == 1 || mode == 2) && Read<int32_t>(state, "matchPhase") == 0;
}

std::vector<std::string> StateRecordNames() {
  std::vector<std::string> names;
  for (const StateRecord& r : stateRecords) names.emplace_back(r.name);
  return names;
}

void StateFaultUnsaved(const std::string& recordName) { unsavedRecord = recordName; }

bool StateHasRecord(const std::string& recordName) {
  size_t at = 0, size = 0;
  return FindRecord(recordName.c_str(), &at, &size);
}
