// The session's frames. Each tick runs the next frame at once, with our pad
// and, for the other's, its last known bits. When the other's real pad for an
// earlier frame arrives and differs, the state of that frame is loaded and the
// frames since run again, unseen; only the newest is presented. A machine
// that would run more than eight frames on guesses, or that runs ahead of the
// other, waits a frame instead.
#include <algorithm>
#include <chrono>

#include "input/input.h"
#include "shell/frame_input.h"
#include "session/online.h"
#include "session/session.h"
#include "session/state.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

// Waiting for drift at most once in this many frames keeps the correction
// smooth: a frame now and then, never a stall.
constexpr uint32_t kDriftWaitSpacing = 2;
// A lead of more than a frame, on average, is worth a wait.
constexpr double kDriftAllowed = 1.0;
// Packets come unevenly, so one reading of the lead is noise; an average over
// a sixth of a second is not.
constexpr double kDriftSmoothing = 1.0 / 16.0;

uint8_t PadBits(const PadState& p) {
  return static_cast<uint8_t>((p.dir & 0x0F) | ((p.buttons & 0x03) << 4));
}

// Our own pad: the keyboard and controller 0 by the one-player mapping.
uint8_t ReadOwnPad() {
  PadState p = pads[0];
  if (keyConfig.useConfig != 0) {
    PadReadConfigured(&p, 1);
  } else {
    PadReadFixed(&p, 0, 3);
  }
  return PadBits(p);
}

void SetPad(PadState& p, uint8_t bits) {
  p.dir = bits & 0x0F;
  p.buttons = (bits >> 4) & 0x03;
  // The direction number as the arrows make it: opposite bits cancel.
  p.dirNumber = 5 - (p.dir & 1) + ((p.dir >> 1) & 1) - 3 * ((p.dir >> 2) & 1) + 3 * ((p.dir >> 3) & 1);
}

uint8_t RemoteGuess(uint32_t f) {
  if (f < online.remote.size()) return online.remote[f];
  return online.remote.empty() ? 0 : online.remote.back();
}

// The input source of a session's frame: the host's pad is pads[0], the
// guest's pads[1], whichever machine runs it.
void SessionReadPads() {
  const uint8_t mine = online.local[online.runFrame];
  const uint8_t theirs = online.usedRemote[online.runFrame];
  const bool host = online.opt.role == kOnlineHost;
  SetPad(pads[0], host ? mine : theirs);
  SetPad(pads[1], host ? theirs : mine);
}

const InputSource sessionInputSource = {SessionReadPads, OnlineClock};

// Heard sounds of the frame's earlier runs that this run has not yet made again.
std::vector<uint8_t> soundsToMatch;

}  // namespace

void OnlineSoundsBeginRun(uint32_t f, bool rerun) {
  const uint32_t slot = f % kRollbackRing;
  online.runFrame = f;
  online.rerun = rerun;
  online.frameSounds[slot].clear();
  if (rerun) {
    soundsToMatch = online.playedSounds[slot];
  } else {
    online.playedSounds[slot].clear();
  }
}

// Every play of a group in a session's frame comes here first, and is written
// down with its voice (the group's turn, which the state carries back on a
// rollback). A play that an earlier run of the frame already made stays silent.
bool OnlineSoundGate(int group) {
  const uint32_t slot = online.runFrame % kRollbackRing;
  online.frameSounds[slot].emplace_back(group, static_cast<int>(sndGroups[group].next));
  auto& heard = online.playedSounds[slot];
  if (!online.rerun) {
    heard.push_back(static_cast<uint8_t>(group));
    return true;
  }
  auto again = std::find(soundsToMatch.begin(), soundsToMatch.end(), group);
  if (again != soundsToMatch.end()) {
    soundsToMatch.erase(again);
    return false;
  }
  const uint32_t newest = online.frame - 1;
  if (newest - online.runFrame > kLateSoundFrames) return false;
  heard.push_back(static_cast<uint8_t>(group));
  return true;
}

namespace {

std::chrono::steady_clock::time_point tickStarted;

// Processor time of a tick that ran a new frame: going back, running again,
// and the new frame, up to its presentation.
void RecordTickTime() {
  const auto spent = std::chrono::steady_clock::now() - tickStarted;
  online.counters.tickMicros.push_back(static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(spent).count()));
}

bool RunFrame(uint32_t f, bool show) {
  OnlineSavedFrame& saved = online.saved[f % kRollbackRing];
  SaveState(&saved.state);
  saved.frame = f;
  if (f % kChecksumInterval == 0) online.ourChecksums[f] = StateChecksum();
  if (online.usedRemote.size() <= f) online.usedRemote.resize(f + 1);
  online.usedRemote[f] = RemoteGuess(f);
  OnlineSoundsBeginRun(f, !show);
  const uint32_t slot = f % kRollbackRing;
  // Presenting waits on the display; it is not the frame's processor time.
  const bool ok = GameStep(false);
  if (ok && show) {
    RecordTickTime();
    GamePresent();
  }
  online.frameInputs[slot] = InputOfFrame();
  if (online.frameRan) online.frameRan(f);
  return ok;
}

bool GoBack() {
  const uint32_t from = online.rollbackFrom;
  online.rollbackFrom = UINT32_MAX;
  if (from >= online.frame) return true;
  const OnlineSavedFrame& saved = online.saved[from % kRollbackRing];
  if (saved.frame != from || !LoadState(saved.state)) {
    DebugTrace("online: frame %u is no longer kept; the session cannot go back to it", from);
    return false;
  }
  const uint32_t depth = online.frame - from;
  OnlineCounters& c = online.counters;
  ++c.rollbacks;
  c.rolledFrames += depth;
  c.longestRollback = std::max(c.longestRollback, depth);
  ++c.rollbackLengths[std::min(depth, kRollbackRing)];
  for (uint32_t f = from; f < online.frame; ++f) {
    if (!RunFrame(f, false)) return false;
  }
  return true;
}

// Frames ahead of the other, as both see it: half the difference of the two
// machines' leads cancels the time the packets took.
double Drift() {
  const int32_t ours = static_cast<int32_t>(online.frame) - static_cast<int32_t>(online.remoteFrame);
  return (ours - online.remoteAdvantage) / 2.0;
}

bool MustWait() {
  if (online.peerGone) return false;
  if (online.frame >= online.remote.size() + kMaxPredictedFrames) {
    ++online.counters.waits;
    return true;
  }
  online.driftAverage += (Drift() - online.driftAverage) * kDriftSmoothing;
  const int32_t lead = static_cast<int32_t>(online.driftAverage + 0.5);
  online.counters.largestDrift = std::max(online.counters.largestDrift, lead);
  ++online.framesSinceDriftWait;
  if (online.driftAverage > kDriftAllowed && online.framesSinceDriftWait >= kDriftWaitSpacing) {
    online.framesSinceDriftWait = 0;
    ++online.counters.driftWaits;
    return true;
  }
  return false;
}

void Mismatch(uint32_t f) {
  DebugTrace("online: the game went out of sync at frame %u; both replays are kept", f);
  OnlineSend(kNetChannelControl, true, NetWriteGoodbye(kGoodbyeDesync, f));
  OnlinePeerLeft("The game went out of sync at frame " + std::to_string(f));
}

void CompareChecksums() {
  for (auto it = online.theirChecksums.begin(); it != online.theirChecksums.end();) {
    const auto ours = online.ourChecksums.find(it->first);
    if (it->first >= online.confirmed || ours == online.ourChecksums.end()) {
      ++it;
      continue;
    }
    if (ours->second != it->second) {
      Mismatch(it->first);
      return;
    }
    online.ourChecksums.erase(ours);
    it = online.theirChecksums.erase(it);
  }
}

// The recorder takes confirmed frames only, in order, each between the state
// before it and the state after it, as if it had just run.
void RecordConfirmed(uint32_t first, uint32_t end) {
  if (first >= end || !RecordWanted()) return;
  GameState now;
  SaveState(&now);
  for (uint32_t f = first; f < end; ++f) {
    LoadState(online.saved[f % kRollbackRing].state);
    RecordBeforeFrame();
    if (f + 1 < online.frame) {
      LoadState(online.saved[(f + 1) % kRollbackRing].state);
    } else {
      LoadState(now);
    }
    InputFeed(online.frameInputs[f % kRollbackRing]);
    RecordAfterFrame();
    InputStopFeeding();
  }
  LoadState(now);
}

// Frames below both the present and the other's known pads ran with real pads
// only: they are confirmed, written, recorded, and their checksums go out.
void Confirm() {
  const uint32_t upTo = std::min(static_cast<uint32_t>(online.remote.size()), online.frame);
  RecordConfirmed(online.confirmed, upTo);
  while (online.confirmed < upTo) {
    const uint32_t f = online.confirmed++;
    if (f % kChecksumInterval == 0) {
      const auto ours = online.ourChecksums.find(f);
      if (ours != online.ourChecksums.end()) {
        // The tests' stand-in for a game that went its own way.
        const uint32_t fault = static_cast<int64_t>(f) == online.opt.desyncAtFrame ? 1 : 0;
        OnlineSend(kNetChannelControl, true, NetWriteChecksum(f, ours->second ^ fault));
      }
    }
    if (online.frameConfirmed) online.frameConfirmed(f);
  }
  CompareChecksums();
}

// The other has gone and every frame it sent has run: the session is over.
void Finish() {
  const std::string reason = online.goneReason;
  InputSetSource(liveInputSource);
  DSPlayGate = nullptr;
  // The match in play is kept up to its last confirmed frame.
  RecordEnd();
  OnlineClose();
  OnlineNoticeStart(reason);
}

}  // namespace

void OnlineSendInputs(bool reliable) {
  const uint32_t known = static_cast<uint32_t>(online.local.size());
  if (known == 0) return;
  uint32_t from = std::min(online.remoteAcked, known - 1);
  const int32_t lead = static_cast<int32_t>(online.frame) - static_cast<int32_t>(online.remoteFrame);
  const int8_t advantage = static_cast<int8_t>(std::clamp(lead, -128, 127));
  do {
    const uint32_t count = std::min<uint32_t>(known - from, kNetMaxInputsPerPacket);
    OnlineSend(reliable ? kNetChannelControl : kNetChannelInput, reliable,
               NetWriteInput(static_cast<uint32_t>(online.remote.size()), online.frame, from,
                             advantage, online.local.data() + from, count));
    from += count;
  } while (reliable && from < known);
}

void OnlineBeginPlay() {
  online.phase = kOnlinePlaying;
  online.lastHeardRealMs = NetLinkRealMs();
  online.local.assign(static_cast<size_t>(online.opt.delay), 0);
  online.playedSounds.assign(kRollbackRing, {});
  online.frameSounds.assign(kRollbackRing, {});
  OnlineNoticeKeepStart();
  InputSetSource(sessionInputSource);
  DSPlayGate = OnlineSoundGate;
}

bool OnlinePlayTick() {
  tickStarted = std::chrono::steady_clock::now();
  if (!GoBack()) return false;
  if (online.peerGone && online.frame >= online.remote.size()) {
    Confirm();
    Finish();
    return true;
  }
  const bool wait = MustWait();
  if (!wait) {
    online.local.push_back(ReadOwnPad());
    if (!RunFrame(online.frame, true)) return false;
    ++online.frame;
  }
  OnlineSendInputs(false);
  Confirm();
  // Waiting for the other: let the processor rest until a packet comes, or a
  // millisecond passes.
  return !wait || OnlineReceive(1);
}

const std::vector<std::pair<int, int>>& OnlineFrameSounds(uint32_t frame) {
  return online.frameSounds[frame % kRollbackRing];
}
