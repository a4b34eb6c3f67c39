/*
 * Turns script text into per-frame held inputs and makes seeded random presses. ParseScript reads
 * each line as a frame number and tokens, and ParseToken sends every token either to NamedKey or
 * to ParseJoystick. ParseNumber bounds every number. RandomInputSeed must run before
 * RandomInputNext, and every draw advances one shared state.
 */
#include "hosts/headless/script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace headless {
namespace {
constexpr int kMaxJoystick = 15;

// Only digits, at most ten of them, so no sign, space or overflow reaches strtol: "" and "-1"
// fail, and the value must lie in [min, max].
bool ParseNumber(const std::string& text, long min, long max, long* out) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

// A single capital or digit is its own character code, and "VK" with 0-255 gives that number, so
// "A" and "VK65" both give 65; an unknown name gives -1.
int NamedKey(const std::string& token) {
  static const std::map<std::string, int> names = {
      {"LEFT", 37}, {"UP", 38},      {"RIGHT", 39}, {"DOWN", 40},    {"SPACE", 32},
      {"RETURN", 13}, {"ESCAPE", 27}, {"SHIFT", 16}, {"CONTROL", 17},
  };
  if (auto it = names.find(token); it != names.end()) return it->second;
  if (token.size() == 1 && std::isupper(static_cast<unsigned char>(token[0]))) return token[0];
  if (token.size() == 1 && std::isdigit(static_cast<unsigned char>(token[0]))) return token[0];
  long code = 0;
  if (token.rfind("VK", 0) == 0 && ParseNumber(token.substr(2), 0, 255, &code)) return code;
  return -1;
}

// J<n>X=<v>, J<n>Y=<v>, J<n>B<k>
bool ParseJoystick(const std::string& token, HeldInputs* held) {
  // The digits after J form the id, 0 to 15: "J16X=0" fails, and so does "J3" with nothing after
  // it. "J0B3" sets buttons bit 2.
  size_t i = 1;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
  long id = 0;
  if (!ParseNumber(token.substr(1, i - 1), 0, kMaxJoystick, &id) || i >= token.size()) return false;
  JoyHold& joy = held->joys[static_cast<int>(id)];
  const char what = token[i];
  long v = 0;
  if ((what == 'X' || what == 'Y') && i + 1 < token.size() && token[i + 1] == '=') {
    if (!ParseNumber(token.substr(i + 2), 0, 65535, &v)) return false;
    (what == 'X' ? joy.x : joy.y) = static_cast<uint32_t>(v);
    return true;
  }
  if (what == 'B' && ParseNumber(token.substr(i + 1), 1, 32, &v)) {
    joy.buttons |= 1u << (v - 1);
    return true;
  }
  return false;
}

bool ParseToken(const std::string& token, HeldInputs* held) {
  // A lone "J" falls through to the key J. A key named twice on one line is kept once, since keys
  // is a set.
  if (token.size() > 1 && token[0] == 'J' && std::isdigit(static_cast<unsigned char>(token[1]))) {
    return ParseJoystick(token, held);
  }
  const int key = NamedKey(token);
  if (key < 0) return false;
  held->keys.insert(key);
  return true;
}

uint64_t NextRandom(RandomInput* r) {
  r->state ^= r->state << 13;
  r->state ^= r->state >> 7;
  r->state ^= r->state << 17;
  return r->state;
}

int Between(RandomInput* r, int low, int high) {
  return low + static_cast<int>(NextRandom(r) % static_cast<uint64_t>(high - low + 1));
}
}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptLine>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  out->clear();
  while (std::getline(in, line)) {
    ++number;
    // Text after # is dropped, and a blank line is skipped but still counted, so error numbers
    // match the file's lines.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    long frame = 0;
    if (!ParseNumber(word, 0, 100000000, &frame)) {
      *error = "line " + std::to_string(number) + ": a frame number must come first";
      return false;
    }
    if (!out->empty() && frame <= out->back().frame) {
      *error = "line " + std::to_string(number) + ": frames must be strictly increasing";
      return false;
    }
    // A line replaces the previous line's inputs rather than adding to them, so a line with only a
    // frame number releases everything.
    ScriptLine entry{static_cast<int>(frame), {}};
    while (words >> word) {
      if (!ParseToken(word, &entry.held)) {
        *error = "line " + std::to_string(number) + ": unknown input \"" + word + "\"";
        return false;
      }
    }
    out->push_back(entry);
  }
  return true;
}

const HeldInputs* ScriptInputsAt(const std::vector<ScriptLine>& script, int frame) {
  // Returns null before the first line's frame. The loop may stop at the first later line because
  // frames strictly increase.
  const HeldInputs* held = nullptr;
  for (const ScriptLine& line : script) {
    if (line.frame > frame) break;
    held = &line.held;
  }
  return held;
}

void RandomInputSeed(RandomInput* r, uint64_t seed) {
  *r = RandomInput{};
  r->state = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  // A xorshift state of zero would stay zero forever.
  if (r->state == 0) r->state = 1;
}

HeldInputs RandomInputNext(RandomInput* r) {
  static const int kArrows[4] = {37, 38, 39, 40};
  static const int kButtons[2] = {'Z', 'X'};
  HeldInputs held;
  for (int c = 0; c < 3; ++c) {
    // A gap can be 0 frames, so a finished press may flip straight into the next one; presses last
    // at least one frame, so there are at most two flips. Right after seeding, every channel
    // presses on the first call.
    while (r->remaining[c] == 0) {
      r->pressed[c] = !r->pressed[c];
      r->remaining[c] = r->pressed[c] ? Between(r, 1, 30) : Between(r, 0, 60);
      if (r->pressed[c] && c == 0) r->arrowKey = kArrows[Between(r, 0, 3)];
    }
    --r->remaining[c];
    if (!r->pressed[c]) continue;
    held.keys.insert(c == 0 ? r->arrowKey : kButtons[c - 1]);
  }
  return held;
}

}  // namespace headless
