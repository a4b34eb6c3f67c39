// Starting and ending a session, and reading everything that arrives: the
// hello and its version check, the host's start, the third machine turned
// away, inputs, checksums and goodbyes. Nothing from the wire is trusted: a
// packet that does not read as a message, comes from another machine or
// names frames outside the window is dropped and counted.
#include "session/online.h"

#include <algorithm>
#include <cstdio>

#include "session/net_meet.h"
#include "session/net_portmap.h"
#include "session/random.h"
#include "session/state.h"
#include "session/version.h"
#include "shell/shell.h"

OnlineSession online;

namespace {

// Frames past the present that an input may name; anything further is not
// from a machine playing this session.
constexpr uint32_t kInputWindow = 256;
constexpr uint32_t kGoodbyeDrainMs = 1000;

std::string OwnVersion() { return online.opt.version.empty() ? GameVersion() : online.opt.version; }

// The sending machine's clock for the conditioner: the time the pacing granted
// this frame. Reading the counter itself is not free: the SDL host's counter
// sleeps when asked twice in a millisecond, and the headless one moves on.
uint32_t NowMs() { return framePace.nextTick - 1000 / kFramesPerSecond; }

void SendHello(int peer) {
  NetLinkSend(&online.link, NowMs(), peer, kNetChannelControl, true,
              NetWriteHello(kNetProtocolVersion, OwnVersion()));
}

std::string VersionText(uint16_t protocol, const std::string& version) {
  return "Torvane " + version + " (protocol " + std::to_string(protocol) + ")";
}

bool VersionsAgree(const NetMessage& m) {
  return m.protocol == kNetProtocolVersion && m.version == OwnVersion();
}

void Refuse(int peer, NetRefuseReason reason) {
  NetLinkSendDirect(&online.link, peer, kNetChannelControl, true,
                    NetWriteRefuse(reason, kNetProtocolVersion, OwnVersion()));
  NetLinkDisconnect(&online.link, peer);
  ++online.counters.refusedPeers;
}

// The host: a guest that says the right versions gets the start.
bool HostHeardHello(int peer, const NetMessage& m, const std::string& from) {
  if (!VersionsAgree(m)) {
    DebugTrace("online: refused the guest at %s: it runs %s, this is %s", from.c_str(),
               VersionText(m.protocol, m.version).c_str(),
               VersionText(kNetProtocolVersion, OwnVersion()).c_str());
    online.waitingNote = "Refused a guest with Torvane " + m.version;
    Refuse(peer, kRefuseVersion);
    return true;
  }
  online.peer = peer;
  online.peerAddress = from;
  GameState state;
  SaveState(&state);
  online.seed = RandomLastSeed();
  NetLinkSend(&online.link, NowMs(), peer, kNetChannelControl, true,
              NetWriteStart(online.seed, state));
  DebugTrace("online: the guest at %s joined; the start is sent (seed %u)", from.c_str(), online.seed);
  OnlineBeginPlay();
  return true;
}

bool GuestHeardHello(const NetMessage& m) {
  if (VersionsAgree(m)) return true;
  DebugTrace("online: the host runs %s, this is %s; both must run the same version",
             VersionText(m.protocol, m.version).c_str(),
             VersionText(kNetProtocolVersion, OwnVersion()).c_str());
  return false;
}

bool GuestHeardStart(const NetMessage& m) {
  GameState state(m.state.begin(), m.state.end());
  if (!LoadState(state)) {
    DebugTrace("online: the host's start holds a state this version cannot load");
    return false;
  }
  online.seed = m.seed;
  DebugTrace("online: joined the host at %s (seed %u)", online.peerAddress.c_str(), m.seed);
  OnlineBeginPlay();
  return true;
}

bool GuestHeardRefusal(const NetMessage& m) {
  if (m.reason == kRefuseBusy) {
    DebugTrace("online: the host at %s already has a guest", online.peerAddress.c_str());
  } else {
    DebugTrace("online: the host refused us: it runs %s, this is %s; both must run the same version",
               VersionText(m.protocol, m.version).c_str(),
               VersionText(kNetProtocolVersion, OwnVersion()).c_str());
  }
  return false;
}

// Takes the other's pads from `first` on; the frames we have already keep
// their bits (a repeat), the next ones extend what we know. The ack is the
// newest packet's, not the largest ever seen: one that was wrong (and passed
// every check) is put right by the next, so our resends start again where the
// other really is. True when the packet moved the session on: new pads, or
// the other has more of ours.
bool TakeInputs(const NetMessage& m) {
  bool movedOn = false;
  if (m.frame >= online.remoteFrame) {
    movedOn = m.ack > online.remoteAcked;
    online.remoteAcked = m.ack;
    online.remoteFrame = m.frame;
    online.remoteAdvantage = m.advantage;
  }
  for (size_t i = 0; i < m.pads.size(); ++i) {
    const uint32_t f = m.first + static_cast<uint32_t>(i);
    if (f < PadLogEnd(online.remote)) continue;
    PadLogPush(&online.remote, m.pads[i]);
    movedOn = true;
    // A frame already run on a guess that proved wrong must run again.
    if (f < online.frame && PadLogAt(online.usedRemote, f) != m.pads[i]) {
      online.rollbackFrom = std::min(online.rollbackFrom, f);
    }
  }
  return movedOn;
}

// An input that acknowledges frames we never sent, or names frames we cannot
// place (beyond a gap, or far past the present), is out of the window.
bool InputInWindow(const NetMessage& m) {
  if (m.ack > online.sentEnd) {
    ++online.counters.acksRefused;
    return false;
  }
  if (m.first > PadLogEnd(online.remote)) return false;
  const uint32_t last = m.first + static_cast<uint32_t>(m.pads.size()) - 1;
  return last <= online.frame + kInputWindow;
}

bool HeardChecksum(const NetMessage& m) {
  if (m.frame % kChecksumInterval != 0 || m.frame > online.frame + kInputWindow) {
    ++online.counters.outOfWindow;
    return false;
  }
  online.theirChecksums[m.frame] = static_cast<uint32_t>(m.checksum);
  return true;
}

void HeardGoodbye(const NetMessage& m) {
  if (m.reason == kGoodbyeDesync) {
    OnlinePeerLeft("The game went out of sync at frame " + std::to_string(m.frame));
  } else {
    OnlinePeerLeft("The other player left");
  }
}

// A packet from the session's other machine, once playing. True when it
// moved the session on: only that counts as hearing from the other, so
// packets that repeat what we have, or that we cannot place, do not keep a
// session alive that cannot go on.
bool HeardPlaying(const NetMessage& m) {
  switch (m.type) {
    case kNetInput:
      // The tests' lost pads, while the acks we send overstate.
      if (online.raisedAck && NetLinkRealMs() - online.raisedAckRealMs < kRaisedAckDeafMs) return false;
      if (!InputInWindow(m)) {
        ++online.counters.outOfWindow;
        return false;
      }
      return TakeInputs(m);
    case kNetChecksum:
      return HeardChecksum(m);
    case kNetGoodbye:
      HeardGoodbye(m);
      return true;
    default:
      // A hello or start in mid-session is out of place; ignore it.
      ++online.counters.outOfWindow;
      return false;
  }
}

bool HeardPacket(const NetEvent& e) {
  NetMessage m;
  const NetReadResult read = NetMessageRead(e.bytes.data(), e.bytes.size(), &m);
  if (read == kNetReadOversized) {
    ++online.counters.oversized;
    return true;
  }
  if (read != kNetReadOk) {
    ++online.counters.malformed;
    return true;
  }
  const bool fromPeer = online.peer >= 0 && e.peer == online.peer;
  if (online.opt.role == kOnlineHost && online.phase == kOnlineWaiting) {
    if (m.type == kNetHello) return HostHeardHello(e.peer, m, e.address);
    ++online.counters.outOfWindow;
    return true;
  }
  if (!fromPeer) {
    ++online.counters.wrongAddress;
    // A second machine that connected while the first was being let in
    // hears why it cannot play.
    if (online.opt.role == kOnlineHost && m.type == kNetHello && e.peer >= 0) {
      DebugTrace("online: refused %s: a guest is already playing", e.address.c_str());
      Refuse(e.peer, kRefuseBusy);
    }
    return true;
  }
  if (online.phase == kOnlineWaiting) {
    online.lastHeardRealMs = NetLinkRealMs();
    if (m.type == kNetHello) return GuestHeardHello(m);
    if (m.type == kNetRefuse) return GuestHeardRefusal(m);
    if (m.type == kNetStart) return GuestHeardStart(m);
    ++online.counters.outOfWindow;
    return true;
  }
  if (HeardPlaying(m)) online.lastHeardRealMs = NetLinkRealMs();
  return true;
}

bool HeardConnect(const NetEvent& e) {
  if (online.phase == kOnlineWaiting) MeetConnected(e.address);
  if (online.opt.role == kOnlineGuest) {
    online.peer = e.peer;
    online.lastHeardRealMs = NetLinkRealMs();
    DebugTrace("online: connected to %s; saying hello", e.address.c_str());
    SendHello(e.peer);
    return true;
  }
  if (online.phase != kOnlineWaiting) {
    DebugTrace("online: refused %s: a guest is already playing", e.address.c_str());
    Refuse(e.peer, kRefuseBusy);
    return true;
  }
  DebugTrace("online: %s connected; saying hello", e.address.c_str());
  SendHello(e.peer);
  return true;
}

bool HeardDisconnect(const NetEvent& e) {
  if (online.peer < 0 || e.peer != online.peer) return true;
  if (online.phase == kOnlineWaiting && online.opt.role == kOnlineGuest) {
    // ENet gives up on an address that never answers; keep trying until the
    // join's own deadline.
    std::string error;
    online.peer = -1;
    if (MeetActive()) return MeetRedial();
    NetLinkClose(&online.link);
    return NetLinkConnect(&online.link, online.opt.address.c_str(), online.opt.port, &error);
  }
  OnlinePeerLeft("The other player left");
  return true;
}

}  // namespace

bool OnlineActive() { return online.opt.role != kOnlineOff; }

bool OnlineOpen(const OnlineOptions& options, std::string* error) {
  online = OnlineSession{};
  online.opt = options;
  online.peer = -1;
  online.rollbackFrom = UINT32_MAX;
  const bool meet = MeetWanted(&online.opt);
  bool ok = false;
  if (options.role == kOnlineHost) {
    // Room for a second connection, so a third machine hears why it is refused.
    ok = NetLinkListen(&online.link, options.port, 2, error);
    if (ok && online.opt.portMap > 0) PortMapOpen(options.port);
  } else if (options.role == kOnlineGuest && meet) {
    ok = NetLinkListen(&online.link, 0, 1, error);  // the socket it meets through, then dials from
  } else if (options.role == kOnlineGuest) {
    online.peerAddress = options.address + ":" + std::to_string(options.port);
    ok = NetLinkConnect(&online.link, options.address.c_str(), options.port, error);
  }
  if (ok && meet) ok = MeetOpen(online.opt, error);
  if (!ok) {
    PortMapClose();
    NetLinkClose(&online.link);
    online.opt.role = kOnlineOff;
    return false;
  }
  NetLinkCondition(&online.link, options.conditions, options.conditionSeed);
  online.startedRealMs = NetLinkRealMs();
  return true;
}

void OnlineSend(int channel, bool reliable, const std::vector<uint8_t>& bytes) {
  if (online.peer < 0) return;
  // A pulled cable, for the tests of a machine that falls silent.
  if (online.opt.cutAtFrame >= 0 && online.frame >= online.opt.cutAtFrame) return;
  NetLinkSend(&online.link, NowMs(), online.peer, channel, reliable, bytes);
}

bool OnlineReceive(uint32_t waitMs) {
  const uint32_t now = NowMs();
  NetEvent e;
  while (online.link.host && NetLinkService(&online.link, now, waitMs, &e)) {
    waitMs = 0;
    bool ok = true;
    if (e.type == kNetEventConnect) ok = HeardConnect(e);
    if (e.type == kNetEventReceive) ok = HeardPacket(e);
    if (e.type == kNetEventDisconnect) ok = HeardDisconnect(e);
    if (!ok) return false;
  }
  return true;
}

bool OnlineFrame() {
  // Before the start there is nothing to run: wait a little for the network
  // instead of spinning the processor.
  const bool waiting = online.phase == kOnlineWaiting;
  if (!OnlineReceive(waiting ? 5 : 0)) return false;
  if (online.phase == kOnlineWaiting) {
    if (!MeetTick()) return false;
    if (online.opt.role == kOnlineGuest && MeetDialled() &&
        NetLinkRealMs() - online.startedRealMs >= kJoinTimeoutMs) {
      DebugTrace("online: nobody answered at %s within 10 s", online.peerAddress.c_str());
      return false;
    }
    return !online.opt.showWaiting || OnlineWaitingFrame();
  }
  if (!online.peerGone && NetLinkRealMs() - online.lastHeardRealMs >= kSilenceTimeoutMs) {
    OnlinePeerLeft("The other player stopped answering");
  }
  return OnlinePlayTick();
}

void OnlinePeerLeft(const std::string& reason) {
  if (online.peerGone) return;
  online.peerGone = true;
  online.goneReason = reason;
  online.phase = kOnlineEnding;
  DebugTrace("online: %s", reason.c_str());
}

void OnlineClose() {
  if (!online.link.host) {
    PortMapClose();
    online.opt.role = kOnlineOff;
    return;
  }
  const bool cut = online.opt.cutAtFrame >= 0 && online.frame >= online.opt.cutAtFrame;
  if (online.peer >= 0 && !online.peerGone && online.phase != kOnlineWaiting && !cut) {
    // Our last pads go reliably, so the other can confirm every frame we ran.
    OnlineSendInputs(true);
    OnlineSend(kNetChannelControl, true, NetWriteGoodbye(kGoodbyeLeaving, online.frame));
    NetLinkFlush(&online.link);
    NetLinkDisconnect(&online.link, online.peer);
    const uint32_t until = NetLinkRealMs() + kGoodbyeDrainMs;
    NetEvent e;
    while (static_cast<int32_t>(until - NetLinkRealMs()) > 0) {
      NetLinkService(&online.link, NowMs(), 10, &e);
      if (e.type == kNetEventDisconnect) break;
    }
  }
  DebugTrace("online: %s", OnlineSummary().c_str());
  MeetClose();
  PortMapClose();
  NetLinkClose(&online.link);
  online.opt.role = kOnlineOff;
}

int32_t OnlineClock() { return static_cast<int32_t>(online.runFrame) * kOnlineFrameMs; }

std::string OnlineSummary() {
  const OnlineCounters& c = online.counters;
  uint32_t median = 0, seen = 0;
  for (uint32_t n = 0; n <= kRollbackRing; ++n) {
    seen += c.rollbackLengths[n];
    if (c.rollbacks > 0 && seen * 2 >= c.rollbacks) {
      median = n;
      break;
    }
  }
  // The tick that is `permille` of the way through the timed ones, by the
  // microsecond bins.
  auto at = [&](uint32_t permille) {
    if (c.ticksTimed == 0) return 0u;
    const uint64_t rank = std::min<uint64_t>(c.ticksTimed - 1, uint64_t{c.ticksTimed} * permille / 1000);
    uint64_t seenTicks = 0;
    for (uint32_t us = 0; us < kTickMicroBins; ++us) {
      seenTicks += c.tickMicros[us];
      if (seenTicks > rank) return us;
    }
    return kTickMicroBins - 1;
  };
  const NetTraffic t = NetLinkTrafficOf(&online.link);
  const uint32_t frames = std::max<uint32_t>(online.frame, 1);
  const size_t padBytes = PadLogHeldBytes(online.local) + PadLogHeldBytes(online.remote) +
                          PadLogHeldBytes(online.usedRemote);
  char text[1024];
  std::snprintf(text, sizeof text,
                "%u frames, %u confirmed; dropped %u malformed, %u oversized, %u from another "
                "address, %u out of window; refused %u machines; %u rollbacks (median %u frames, "
                "longest %u, %u frames run again); %u frames waited for input, %u for drift "
                "(largest lead %d); frame time with going back: median %u us, 99%% %u us, "
                "longest %u us; sent %u packets, %u bytes with UDP/IP headers (%.2f packets and "
                "%.0f bytes a frame); received %u packets, %u bytes; %u acks of frames never sent "
                "refused; %u sends failed; too slow %u times; %zu bytes of pads held, %zu checksums",
                online.frame, online.confirmed, c.malformed, c.oversized, c.wrongAddress,
                c.outOfWindow, c.refusedPeers, c.rollbacks, median, c.longestRollback,
                c.rolledFrames, c.waits, c.driftWaits, c.largestDrift, at(500), at(990),
                c.longestTickMicros, t.packetsSent, t.bytesSent,
                static_cast<double>(t.packetsSent) / frames, static_cast<double>(t.bytesSent) / frames,
                t.packetsReceived, t.bytesReceived, c.acksRefused, t.sendsFailed, c.slowSpells,
                padBytes, online.ourChecksums.size() + online.theirChecksums.size());
  return text;
}
