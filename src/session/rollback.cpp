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
// Our checksums awaiting the other's: far more than a live session can lag.
constexpr uint32_t kChecksumsKept = 64;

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
  const uint32_t end = PadLogEnd(online.remote);
  if (f < end) return PadLogAt(online.remote, f);
  return end == 0 ? 0 : PadLogAt(online.remote, end - 1);
}

// The input source of a session's frame: the host's pad is pads[0], the
// guest's pads[1], whichever machine runs it.
void SessionReadPads() {
  const uint8_t mine = PadLogAt(online.local, online.runFrame);
  const uint8_t theirs = PadLogAt(online.usedRemote, online.runFrame);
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
  const uint32_t micros = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(spent).count());
  OnlineCounters& c = online.counters;
  ++c.tickMicros[std::min(micros, kTickMicroBins - 1)];
  ++c.ticksTimed;
  c.longestTickMicros = std::max(c.longestTickMicros, micros);
}

bool RunFrame(uint32_t f, bool show) {
  OnlineSavedFrame& saved = online.saved[f % kRollbackRing];
  SaveState(&saved.state);
  saved.frame = f;
  if (f % kChecksumInterval == 0) online.ourChecksums[f] = StateChecksum();
  PadLogSet(&online.usedRemote, f, RemoteGuess(f));
  OnlineSoundsBeginRun(f, !show);
  const uint32_t slot = f % kRollbackRing;
  // Presenting waits on the display; it is not the frame's processor time.
  const bool ok = GameStep(false);
  if (ok && show) {
    RecordTickTime();
    OnlineSlowNoticeDraw();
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
  if (online.frame >= PadLogEnd(online.remote) + kMaxPredictedFrames) {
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

// Frames run and waits for the other's pads per second of real time. A
// connection that holds the session well below its 85 frames a second while
// it waits for pads cannot keep up; the player is told so on screen. A host
// that ticks faster than the pace (the runner) runs more frames, not fewer.
void CountPace(bool ran, bool waited) {
  if (online.peerGone) return;
  online.paceFrames += ran ? 1 : 0;
  online.paceWaits += waited ? 1 : 0;
  const uint32_t elapsed = NetLinkRealMs() - online.paceStartRealMs;
  if (elapsed < kSlowCheckMs) return;
  const uint32_t perSecond = static_cast<uint32_t>(uint64_t{online.paceFrames} * 1000 / elapsed);
  const bool slowSecond = perSecond < kSlowFrames && online.paceWaits > online.paceFrames;
  online.slowSeconds = slowSecond ? online.slowSeconds + 1 : 0;
  if (!online.slow && online.slowSeconds >= kSlowSeconds) {
    online.slow = true;
    ++online.counters.slowSpells;
    DebugTrace("online: the connection is too slow: %u frames a second, %u waits for the other's pads",
               perSecond, online.paceWaits);
  } else if (online.slow && (perSecond >= kKeepingUpFrames || online.paceWaits * 4 <= online.paceFrames)) {
    online.slow = false;
    DebugTrace("online: the connection keeps up again (%u frames a second, %u waits)", perSecond,
               online.paceWaits);
  }
  online.paceStartRealMs += elapsed;
  online.paceFrames = 0;
  online.paceWaits = 0;
}

void Mismatch(uint32_t f) {
  DebugTrace("online: the game went out of sync at frame %u; both replays are kept", f);
  OnlineSend(kNetChannelControl, true, NetWriteGoodbye(kGoodbyeDesync, f));
  OnlinePeerLeft("The game went out of sync at frame " + std::to_string(f));
}

void CompareChecksums() {
  for (auto it = online.theirChecksums.begin(); it != online.theirChecksums.end();) {
    const auto ours = online.ourChecksums.find(it->first);
    if (it->first >= online.confirmed) {
      ++it;
      continue;
    }
    if (ours == online.ourChecksums.end()) {
      // A confirmed frame's checksum compared already: a repeat.
      it = online.theirChecksums.erase(it);
      continue;
    }
    if (ours->second != it->second) {
      Mismatch(it->first);
      return;
    }
    online.ourChecksums.erase(ours);
    it = online.theirChecksums.erase(it);
  }
  // Ours that the other never answered are let go once far behind, so a
  // machine that sends none cannot make us hold one per 85 frames for good.
  while (!online.ourChecksums.empty() &&
         online.ourChecksums.begin()->first + kChecksumsKept * kChecksumInterval < online.confirmed) {
    online.ourChecksums.erase(online.ourChecksums.begin());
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
  const uint32_t upTo = std::min(PadLogEnd(online.remote), online.frame);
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
  // Confirmed frames never run again, and ours that the other has never go
  // out again.
  PadLogForget(&online.remote, online.confirmed);
  PadLogForget(&online.usedRemote, online.confirmed);
  PadLogForget(&online.local, std::min(online.confirmed, online.remoteAcked));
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

// The ack we send: the other's frames we have, or more when a test rewrites it.
uint32_t AckToSend() {
  const uint32_t ack = PadLogEnd(online.remote);
  const OnlineOptions& o = online.opt;
  if (o.raiseAckFrom < 0 || online.frame < o.raiseAckFrom) return ack;
  if (!online.raisedAck) {
    online.raisedAck = true;
    online.raisedAckRealMs = NetLinkRealMs();
  }
  const bool raised = o.raiseAckMs == 0 || NetLinkRealMs() - online.raisedAckRealMs < o.raiseAckMs;
  return raised ? ack + kRaisedAck : ack;
}

}  // namespace

void OnlineSendInputs(bool reliable) {
  const uint32_t known = PadLogEnd(online.local);
  if (known == 0) return;
  // An ack older than what we still hold cannot be honest: the other
  // acknowledged more before.
  uint32_t from = std::max(std::min(online.remoteAcked, known - 1), online.local.base);
  const int32_t lead = static_cast<int32_t>(online.frame) - static_cast<int32_t>(online.remoteFrame);
  const int8_t advantage = static_cast<int8_t>(std::clamp(lead, -128, 127));
  const uint32_t ack = AckToSend();
  do {
    const uint32_t count = std::min<uint32_t>(known - from, kNetMaxInputsPerPacket);
    OnlineSend(reliable ? kNetChannelControl : kNetChannelInput, reliable,
               NetWriteInput(ack, online.frame, from, advantage,
                             online.local.pads.data() + (from - online.local.base), count));
    from += count;
    online.sentEnd = std::max(online.sentEnd, from);
  } while (reliable && from < known);
  online.lastSentRealMs = NetLinkRealMs();
}

void OnlineBeginPlay() {
  online.phase = kOnlinePlaying;
  online.lastHeardRealMs = NetLinkRealMs();
  online.paceStartRealMs = online.lastHeardRealMs;
  online.local = PadLog{0, std::vector<uint8_t>(static_cast<size_t>(online.opt.delay), 0)};
  online.playedSounds.assign(kRollbackRing, {});
  online.frameSounds.assign(kRollbackRing, {});
  OnlineNoticeKeepStart();
  InputSetSource(sessionInputSource);
  DSPlayGate = OnlineSoundGate;
}

bool OnlinePlayTick() {
  tickStarted = std::chrono::steady_clock::now();
  if (!GoBack()) return false;
  if (online.peerGone && online.frame >= PadLogEnd(online.remote)) {
    Confirm();
    Finish();
    return true;
  }
  const uint32_t waitsBefore = online.counters.waits;
  const bool wait = MustWait();
  CountPace(!wait, online.counters.waits != waitsBefore);
  if (!wait) {
    PadLogPush(&online.local, ReadOwnPad());
    if (!RunFrame(online.frame, true)) return false;
    ++online.frame;
  }
  // Once a frame: a new frame's pads go at once, a waiting tick's at most
  // about once a frame's time, however fast the host ticks.
  if (!wait || NetLinkRealMs() - online.lastSentRealMs >= kResendMs) OnlineSendInputs(false);
  Confirm();
  // Waiting for the other: let the processor rest until a packet comes, or a
  // millisecond passes.
  return !wait || OnlineReceive(1);
}

const std::vector<std::pair<int, int>>& OnlineFrameSounds(uint32_t frame) {
  return online.frameSounds[frame % kRollbackRing];
}
