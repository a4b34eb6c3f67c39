/*
 * Turns a first run's state lines into an input script for a second run: PlayStarts finds each
 * round's first play frame, RingAt reads that frame's ring, ChooseLeft or ChooseEqual picks three
 * balls of one colour per side, and AddLeft or AddRight presses a take on the frame each ball is
 * in reach and a shot after the last. Script::Text writes the presses out with a release line
 * after each.
 */
#include "support/match_plan.h"

#include <algorithm>

namespace plan {

namespace {

// Row a, column b is the bonus colour a earns against colour b: 1 over 3, 2 over 1 and 3 over 2,
// each worth 3; row and column 0 are zero.
const int kBeats[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 3}, {0, 3, 0, 0}, {0, 0, 3, 0}};

// A take locks the contestant for 30 frames; the shot comes just after.
constexpr int kShotDelay = 31;

// The angle is folded into 1..360 with 0 counting as 360, since the first play frame already turns
// the ring to 1: left ball 0 (180) falls on P + 179, left ball 5 (-45, so 315) on P + 314.
int AngleFrame(int playStart, int ringAngle) {
  ringAngle = (ringAngle % 360 + 360) % 360;
  if (ringAngle == 0) ringAngle = 360;
  return playStart + ringAngle - 1;  // the first play frame turns the ring to 1
}

// Every three-ball combination of the colour in index order; four balls of a colour give four
// triples, fewer than three give none.
std::vector<std::vector<int>> Triples(const std::vector<RingBall>& ring, int colour) {
  std::vector<int> of;
  for (int i = 0; i < 8; ++i) {
    if (ring[i].colour == colour) of.push_back(i);
  }
  std::vector<std::vector<int>> out;
  for (size_t a = 0; a < of.size(); ++a)
    for (size_t b = a + 1; b < of.size(); ++b)
      for (size_t c = b + 1; c < of.size(); ++c) out.push_back({of[a], of[b], of[c]});
  return out;
}

int Sum(const std::vector<RingBall>& ring, const std::vector<int>& balls) {
  int s = 0;
  for (int i : balls) s += ring[i].number;
  return s;
}

// Takes in the order the balls arrive.
int AddSide(Script& script, std::vector<int> frames, const std::string& take,
            const std::string& shoot) {
  std::sort(frames.begin(), frames.end());
  for (int f : frames) script.Press(f, take);
  int shot = frames.back() + kShotDelay;
  script.Press(shot, shoot);
  return shot;
}

}  // namespace

// Each press frame becomes "frame tokens", then a bare next-frame line releases it unless another
// press falls there: presses at 45 and 47 give "45 DOWN", "46", "47 Z", "48".
std::string Script::Text() const {
  std::string text;
  int released = -1;
  for (const auto& [frame, tokens] : presses) {
    if (released >= 0 && released < frame) text += std::to_string(released) + "\n";
    text += std::to_string(frame);
    for (const std::string& t : tokens) text += " " + t;
    text += "\n";
    released = frame + 1;
  }
  if (released >= 0) text += std::to_string(released) + "\n";
  return text;
}

void ChooseMode(Script& script, int mode) {
  if (mode == 2) {
    script.Press(45, "DOWN");
    script.Press(47, "Z");
  } else {
    script.Press(45, "Z");
  }
}

std::vector<RingBall> RingAt(const std::string& line) {
  std::vector<RingBall> ring;
  for (int i = 0; i < 8; ++i) {
    std::string at = "ring." + std::to_string(i) + ".";
    ring.push_back({static_cast<int>(runner::JsonInt(line, at + "0")),
                    static_cast<int>(runner::JsonInt(line, at + "1"))});
  }
  return ring;
}

// A line counts when it shows state 3 and the line before state 2, both in a non-zero mode; a
// mode-0 line resets prev so no start is matched across it, and index + 1 is recorded.
std::vector<int> PlayStarts(const runner::RunResult& run) {
  std::vector<int> starts;
  long prev = -1;
  for (size_t i = 0; i + 1 < run.lines.size(); ++i) {
    long state = runner::JsonInt(run.lines[i], "match.state");
    long mode = runner::JsonInt(run.lines[i], "mode");
    if (mode != 0 && state == 3 && prev == 2) starts.push_back(static_cast<int>(i) + 1);
    prev = mode != 0 ? state : -1;
  }
  return starts;
}

int LeftTakeFrame(int playStart, int ball) { return AngleFrame(playStart, 180 - 45 * ball); }

int RightTakeFrame(int playStart, int ball) { return AngleFrame(playStart, 360 - 45 * ball); }

bool ChooseLeft(const std::vector<RingBall>& ring, Choice* choice) {
  for (int colour = 1; colour <= 3; ++colour) {
    auto triples = Triples(ring, colour);
    if (triples.empty()) continue;
    choice->left = triples[0];
    choice->right.clear();
    choice->leftScore = Sum(ring, triples[0]);
    choice->rightScore = 0;
    return true;
  }
  return false;
}

// Colour pairs include a colour with itself; the first disjoint pair whose scores with bonus match
// is returned.
bool ChooseEqual(const std::vector<RingBall>& ring, Choice* choice) {
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 3; ++b) {
      for (const auto& ta : Triples(ring, a)) {
        for (const auto& tb : Triples(ring, b)) {
          bool disjoint = std::none_of(ta.begin(), ta.end(), [&](int i) {
            return std::find(tb.begin(), tb.end(), i) != tb.end();
          });
          int sa = Sum(ring, ta) + kBeats[a][b];
          int sb = Sum(ring, tb) + kBeats[b][a];
          if (disjoint && sa == sb) {
            *choice = {ta, tb, sa, sb};
            return true;
          }
        }
      }
    }
  }
  return false;
}

int AddLeft(Script& script, int playStart, const std::vector<int>& balls) {
  std::vector<int> frames;
  for (int i : balls) frames.push_back(LeftTakeFrame(playStart, i));
  return AddSide(script, frames, "Z", "X");
}

int AddRight(Script& script, int playStart, const std::vector<int>& balls) {
  std::vector<int> frames;
  for (int i : balls) frames.push_back(RightTakeFrame(playStart, i));
  return AddSide(script, frames, "J0B1", "J0B2");
}

}  // namespace plan
