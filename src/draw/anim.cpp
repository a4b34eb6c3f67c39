// Table-driven animation sequences of the contestants' figures.
#include "draw/draw.h"

namespace {

// Standing: frame 1 for as long as a 32-bit counter lasts, then round again.
const AnimFrame seqStand[] = {{1, 2147483647, 1}, {ANIM_LOOP, 0, 1}};
// Taking: reach out (2), pull back (3), then the end marker.
const AnimFrame seqTake[] = {{2, 10, 0}, {3, 20, 0}, {ANIM_END, 0, 1}};
// The duel's wind-up: frames 4 and 5, then the end marker.
const AnimFrame seqWindUp[] = {{4, 30, 0}, {5, 60, 0}, {ANIM_END, 0, 1}};

}  // namespace

const AnimFrame* const charaSequences[4] = {seqStand, seqTake, seqWindUp, nullptr};

void AnimStart(AnimState& state, int sequence) {
  state.tick = 0;
  state.step = 0;
  state.sequence = sequence;
}

int AnimAdvance(AnimState& state) {
  // Count first, then compare: an entry reached by moving on is shown for
  // exactly its duration, the first entry of a fresh start for one less.
  state.tick += 1;
  const AnimFrame& current = state.sequences[state.sequence][state.step];
  if (state.tick >= current.duration) {
    state.step += 1;
    state.tick = 0;
    const AnimFrame& next = state.sequences[state.sequence][state.step];
    switch (next.value) {
      case ANIM_JUMP:
        AnimStart(state, next.duration);
        break;
      case ANIM_LOOP:
        state.step = 0;
        break;
      case ANIM_HOLD:
        state.step -= 1;
        break;
      default:
        break;
    }
  }
  return AnimCurrent(state);
}

int AnimCurrent(const AnimState& state) {
  return state.sequences[state.sequence][state.step].value;
}
