// Scripts for whole matches: a player takes chosen ring balls when each stands
// in front of them and then shoots. The ring turns one degree per play frame,
// so with the round's first play frame and its ring known from a first run, a
// script can take exactly the balls it wants.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/runner.h"

namespace plan {

// Tokens held in single frames; every press is released on the next frame.
struct Script {
  std::map<int, std::vector<std::string>> presses;
  void Press(int frame, const std::string& token) { presses[frame].push_back(token); }
  std::string Text() const;
};

// The title choice: one player (row 0) or two players (row 1) from frame 45.
void ChooseMode(Script& script, int mode);

struct RingBall {
  int colour, number;
};

// The ring at a round's first play frame, read from its state line.
std::vector<RingBall> RingAt(const std::string& line);

// First play frame of each round: frames that run the play state right after
// the ready state.
std::vector<int> PlayStarts(const runner::RunResult& run);

// Frame of a round (first play frame P) in which ring ball i stands at 180
// degrees (left reach) or at 0 degrees (right reach), in the first turn.
int LeftTakeFrame(int playStart, int ball);
int RightTakeFrame(int playStart, int ball);

// Three balls of one colour for each side; right may be empty.
struct Choice {
  std::vector<int> left, right;
  int leftScore = 0, rightScore = 0;
};

// Any three balls of one colour for the left player alone.
bool ChooseLeft(const std::vector<RingBall>& ring, Choice* choice);
// Disjoint triples for both whose scores (with the colour bonus) are equal.
bool ChooseEqual(const std::vector<RingBall>& ring, Choice* choice);

// Adds the takes and the shot of one side to the script; returns the shot frame.
int AddLeft(Script& script, int playStart, const std::vector<int>& balls);
int AddRight(Script& script, int playStart, const std::vector<int>& balls);

}  // namespace plan
