// Meeting through torvane-meet, from the game's own ENet socket: its messages
// and the punches go out with enet_socket_send, and ENet's intercept hook takes
// the answers and the other's punches off the socket before ENet reads them.
// Everything else that arrives (the other's ENet traffic, directly or relayed)
// goes on to ENet as before.
#include "session/net_meet.h"

#include <enet/enet.h>

#include <cstdio>
#include <cstdlib>

#include "meet_wire.h"
#include "shell/shell.h"

// The single meeting state that every function in this file reads and writes. MeetOpen and
// MeetClose overwrite it with a value-initialised MeetClient, so stage is back at kMeetIdle (the
// first enumerator) and every address, nonce and timestamp is zero.
MeetClient meetClient;

namespace {

MeetClient& mc = meetClient;

// Null until the session's link has a host. SendRaw, MeetTick and MeetClose check it before use.
ENetHost* Host() { return static_cast<ENetHost*>(online.link.host); }

// Takes the IP in host order, which is how meetIp, the peer fields and the proved fields all store
// it.
std::string IpText(uint32_t ip, uint16_t port) { return MeetAddressText(MeetAddress{ip, port}); }

// The meeting point's address as the screen's font can draw it: ':' breaks a line there.
std::string ScreenAddress() {
  // Keeps everything before the last ':' so only the port is cut off. For example, "A.B.C.D:7386"
  // becomes "A.B.C.D port 7386".
  const std::string text = IpText(mc.meetIp, mc.meetPort);
  return text.substr(0, text.rfind(':')) + " port " + std::to_string(mc.meetPort);
}

// What the player must know goes to standard error as well as to the trace.
void Say(const std::string& text) {
  DebugTrace("online: %s", text.c_str());
  std::fprintf(stderr, "online: %s\n", text.c_str());
}

// Sends from the ENet host's own socket, so the meeting point and the peer see the same source
// port as ENet's traffic. A zero IP or port marks an address that is not known yet (the fields
// start at zero), and nothing is sent.
void SendRaw(uint32_t ip, uint16_t port, const std::vector<uint8_t>& bytes) {
  if (!Host() || ip == 0 || port == 0) return;
  ENetAddress to{};
  // ENet wants the host part in network order but the port in host order. The client keeps both in
  // host order, so only the IP is swapped here.
  to.host = ENET_HOST_TO_NET_32(ip);
  to.port = port;
  ENetBuffer buffer{};
  buffer.data = const_cast<uint8_t*>(bytes.data());
  buffer.dataLength = bytes.size();
  enet_socket_send(Host()->socket, &to, &buffer, 1);
}

void SendToMeet(const MeetMessage& m) { SendRaw(mc.meetIp, mc.meetPort, MeetWrite(m)); }

void Ask(uint32_t now) {
  // A host registers with an empty code and learns its code from the answer, while a guest joins
  // the code it was given. In both cases first carries this machine's private address and the port
  // ENet is bound to.
  MeetMessage m = MeetMake(mc.host ? kMeetRegister : kMeetJoin, mc.host ? "" : mc.code);
  m.first = MeetAddress{mc.ownPrivateIp, mc.ownPort};
  SendToMeet(m);
  // MeetTick compares lastAskMs against kMeetRetryMs to pace the repeats while no answer has come.
  mc.lastAskMs = now;
}

// Sets both timestamps, so one poll serves the open room's kMeetRetryMs pace and the punching
// stage's kMeetKeepMs pace.
void Poll(uint32_t now) {
  MeetMessage m = MeetMake(kMeetPoll, mc.code);
  m.nonce = mc.nonce;
  SendToMeet(m);
  mc.lastKeepMs = mc.lastAskMs = now;
}

void Punch(uint32_t now) {
  MeetMessage m = MeetMake(kMeetPunch, mc.code);
  m.nonce = mc.nonce;
  // The other side's HeardPunch sets pathProved only when this flag arrives. A proved path
  // therefore means datagrams crossed in both directions.
  m.flags = mc.heardPeer ? kMeetPunchHeard : 0;
  const std::vector<uint8_t> bytes = MeetWrite(m);
  SendRaw(mc.peerPublicIp, mc.peerPublicPort, bytes);
  // When the private address equals the public one, a second identical datagram would go to the
  // same place, so only one is sent.
  if (mc.peerPrivateIp != mc.peerPublicIp || mc.peerPrivatePort != mc.peerPublicPort) {
    SendRaw(mc.peerPrivateIp, mc.peerPrivatePort, bytes);
  }
  mc.lastPunchMs = now;
}

void StartPunching(const MeetMessage& m, uint32_t now) {
  // In a joined answer, first is the other player's public address and second its private one.
  mc.peerPublicIp = m.first.ip;
  mc.peerPublicPort = m.first.port;
  mc.peerPrivateIp = m.second.ip;
  mc.peerPrivatePort = m.second.port;
  mc.stage = kMeetPunching;
  mc.stageMs = now;
  DebugTrace("online: the other player is at %s (private %s); punching",
             MeetAddressText(m.first).c_str(), MeetAddressText(m.second).c_str());
  // Punches once at once; MeetTick repeats it every kPunchEveryMs from lastPunchMs.
  Punch(now);
}

void HeardMeet(const MeetMessage& m) {
  if (m.type != kMeetRoom) return;
  const std::string code = MeetCodeText(m.code);
  // An answer naming another room is dropped unless it says busy. A host with no code yet (mc.code
  // empty) accepts any code.
  if (!mc.code.empty() && code != mc.code && m.status != kMeetBusy) return;
  // AnswerRefused reads this on the next MeetTick while the stage is still kMeetAsking.
  mc.lastStatus = m.status;
  const uint32_t now = NetLinkRealMs();
  // Only four stage and status pairs change anything. Any other answer, such as a repeated waiting
  // answer once the room is open, only updates lastStatus.
  if (mc.host && mc.stage == kMeetAsking && m.status == kMeetWaiting) {
    mc.code = code;
    mc.nonce = m.nonce;
    mc.stage = kMeetOpen;
    Say("room code " + code + " at the meeting point " + mc.meetText + "; the other player joins with --join " +
        code + " --meet " + mc.meetText);
    Poll(now);  // proves this address to the meeting point
  } else if (mc.host && mc.stage == kMeetOpen && m.status == kMeetJoined) {
    StartPunching(m, now);
  } else if (mc.host && mc.stage == kMeetOpen && m.status == kMeetNoRoom) {
    // The room closed under us (the meeting point restarted, or this
    // machine's address changed): ask for a new one, with a new code.
    Say("the meeting point no longer has the room " + mc.code + "; asking for a new one");
    // Clears lastStatus so AnswerRefused does not fail the new ask on the no-room status just
    // heard. The new stageMs restarts the kMeetAnswerMs wait.
    mc.code.clear();
    mc.nonce = 0;
    mc.lastStatus = kMeetStatusNone;
    mc.stage = kMeetAsking;
    mc.stageMs = now;
    Ask(now);
  } else if (!mc.host && mc.stage == kMeetAsking && m.status == kMeetJoined) {
    // The nonce must be stored before Poll and Punch, since both messages carry it.
    mc.nonce = m.nonce;
    Poll(now);
    StartPunching(m, now);
  }
}

void HeardPunch(const MeetMessage& m, uint32_t ip, uint16_t port) {
  // With relay only, punches are swallowed but never counted, so pathProved stays false and the
  // guest turns to the relay after kPunchMs.
  if (online.opt.relayOnly) return;
  // A punch counts only when it carries this room's nonce and code. A nonce of zero means no room
  // has been granted yet, so every punch is ignored until then.
  if (mc.nonce == 0 || m.nonce != mc.nonce || MeetCodeText(m.code) != mc.code) return;
  if (!mc.heardPeer) DebugTrace("online: a punch came through from %s", IpText(ip, port).c_str());
  mc.heardPeer = true;
  // Only the first proving punch fixes the address. A later one from the peer's other address does
  // not move it.
  if ((m.flags & kMeetPunchHeard) && !mc.pathProved) {
    mc.pathProved = true;
    mc.provedIp = ip;
    mc.provedPort = port;
  }
}

// ENet's smoothed round trip to the other, kept as datagrams arrive: the
// figure that tells a relayed session from a direct one.
void SampleRoundTrip() {
  if (online.peer < 0 || online.peer >= kNetMaxPeers || !online.link.peers[online.peer]) return;
  mc.roundTripMs = static_cast<ENetPeer*>(online.link.peers[online.peer])->roundTripTime;
}

// Runs on each received datagram before ENet parses it. Returning 1 tells ENet the datagram is
// consumed; returning 0 lets ENet handle it as usual.
int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
  if (!MeetLooksLikeMessage(host->receivedData, host->receivedDataLength)) {
    SampleRoundTrip();
    return 0;
  }
  MeetMessage m;
  // The datagram looks like a meet message but fails the strict read. It is counted and swallowed
  // so that ENet never parses it.
  if (!MeetRead(host->receivedData, host->receivedDataLength, &m)) {
    ++online.counters.malformed;
    return 1;
  }
  const uint32_t ip = ENET_NET_TO_HOST_32(host->receivedAddress.host);
  const uint16_t port = host->receivedAddress.port;
  // The source decides the handling: anything from the meeting point is an answer, and a punch
  // from any other address is the peer's. A punch arriving from the meeting point's address goes
  // to HeardMeet, which ignores it because it is not a room answer.
  if (ip == mc.meetIp && port == mc.meetPort) HeardMeet(m);
  else if (m.type == kMeetPunch) HeardPunch(m, ip, port);
  return 1;
}

bool Dial(uint32_t ip, uint16_t port, bool relayed) {
  std::string error;
  const std::string text = IpText(ip, port);
  mc.relayed = relayed;
  // Records the path before dialling, so MeetRedial repeats the same address and kind even if
  // NetLinkDial fails.
  mc.provedIp = ip;
  mc.provedPort = port;
  // NetLinkDial takes the host text without its port, which is passed separately.
  if (!NetLinkDial(&online.link, text.substr(0, text.rfind(':')).c_str(), port, &error)) {
    DebugTrace("online: %s", error.c_str());
    return false;
  }
  // The join's 10 s run from the first dial; ENet giving up and dialling
  // again does not start them afresh.
  if (mc.stage != kMeetDialled) online.startedRealMs = NetLinkRealMs();
  mc.stage = kMeetDialled;
  online.peerAddress = text;
  return true;
}

bool Fail(const std::string& text) {
  DebugTrace("online: %s", text.c_str());
  return false;
}

// Returns false only for the three refusal statuses, which makes MeetTick end the session. No
// status yet, waiting and joined all return true.
bool AnswerRefused() {
  switch (mc.lastStatus) {
    case kMeetNoRoom:
      return Fail("no room " + mc.code + " at the meeting point " + mc.meetText + " (it may have expired)");
    case kMeetFull: return Fail("the room " + mc.code + " is full");
    case kMeetBusy:
      return Fail("the meeting point at " + mc.meetText + " is busy (at one of its limits); try again later");
    default: return true;
  }
}

// The meeting point's own address: a name or dotted address, port 7386 unless given.
bool ResolveMeet(const std::string& text, std::string* error) {
  std::string name = text;
  uint16_t port = kMeetDefaultPort;
  // Text is split only when it contains ':'. For example, "name:9000" gives port 9000, while a
  // bare "name" keeps kMeetDefaultPort.
  if (text.find(':') != std::string::npos && !NetSplitAddress(text, &name, &port)) {
    *error = "bad meeting point " + text + " (ADDRESS or ADDRESS:PORT)";
    return false;
  }
  ENetAddress a{};
  if (name.empty() || enet_address_set_host(&a, name.c_str()) != 0) {
    *error = "cannot find the meeting point's address " + name;
    return false;
  }
  mc.meetIp = ENET_NET_TO_HOST_32(a.host);
  mc.meetPort = port;
  // meetText is the resolved numeric form. MeetConnected compares the connecting address against
  // it to tell a relayed session from a direct one.
  mc.meetText = IpText(mc.meetIp, port);
  return true;
}

// The private address: the one this machine would send to the meeting point
// from (asked of the kernel with an unsent connected socket), and our port.
void FindOwnAddress() {
  ENetAddress bound{};
  if (enet_socket_get_address(Host()->socket, &bound) == 0) mc.ownPort = bound.port;
  // Connecting a datagram socket sends nothing, but it makes the kernel choose the source address
  // for that route, which is then read back. If any step fails, ownPrivateIp stays zero.
  const ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (probe == ENET_SOCKET_NULL) return;
  ENetAddress meet{};
  meet.host = ENET_HOST_TO_NET_32(mc.meetIp);
  meet.port = mc.meetPort;
  ENetAddress local{};
  if (enet_socket_connect(probe, &meet) == 0 && enet_socket_get_address(probe, &local) == 0) {
    mc.ownPrivateIp = ENET_NET_TO_HOST_32(local.host);
  }
  enet_socket_destroy(probe);
}

}  // namespace

bool MeetWanted(OnlineOptions* o) {
  if (o->role == kOnlineOff) return false;
  const char* env = std::getenv("TORVANE_MEET");
  const bool given = !o->meet.empty();
  // The environment variable is used only when --meet was not given and the variable is non-empty.
  if (!given && env && *env) o->meet = env;
  if (o->meet.empty()) return false;
  std::string code;
  // A guest uses the environment's meeting point only if --join holds a valid room code. An
  // explicit --meet is kept either way, and MeetOpen then rejects a --join that is not a code.
  if (o->role == kOnlineGuest && !given && !MeetNormaliseCode(o->address, &code)) {
    o->meet.clear();  // TORVANE_MEET set, but --join names a machine
    return false;
  }
  return true;
}

bool MeetOpen(const OnlineOptions& o, std::string* error) {
  mc = MeetClient{};
  mc.host = o.role == kOnlineHost;
  if (!mc.host && !MeetNormaliseCode(o.address, &mc.code)) {
    *error = "with --meet, --join wants a room code of six letters, not " + o.address;
    return false;
  }
  if (!ResolveMeet(o.meet, error)) return false;
  FindOwnAddress();
  // The hook goes in only after ResolveMeet, because Intercept compares each source against meetIp
  // and meetPort.
  Host()->intercept = Intercept;
  mc.stage = kMeetAsking;
  mc.stageMs = NetLinkRealMs();
  DebugTrace("online: asking the meeting point at %s %s", mc.meetText.c_str(),
             mc.host ? "for a room" : ("for the room " + mc.code).c_str());
  Ask(mc.stageMs);
  return true;
}

bool MeetActive() { return mc.stage != kMeetIdle; }
bool MeetRelayed() { return mc.relayed; }

// The host never dials, so this is always true for it. For a guest, the >= relies on kMeetDialled
// and kMeetDone being the last enumerators.
bool MeetDialled() { return mc.host || mc.stage == kMeetIdle || mc.stage >= kMeetDialled; }

bool MeetTick() {
  if (!Host()) return true;
  const uint32_t now = NetLinkRealMs();
  switch (mc.stage) {
    case kMeetAsking:
      // A refusal is checked before the timeout, so a refused ask fails with its reason rather
      // than as a timeout. The unsigned subtractions below still give the right elapsed time when
      // the millisecond counter wraps.
      if (!AnswerRefused()) return false;
      if (now - mc.stageMs >= kMeetAnswerMs) {
        return Fail("the meeting point at " + mc.meetText + " does not answer (waited " +
                    std::to_string(kMeetAnswerMs / 1000) + " s)");
      }
      if (now - mc.lastAskMs >= kMeetRetryMs) Ask(now);
      return true;
    case kMeetOpen:
      if (now - mc.lastAskMs >= kMeetRetryMs) Poll(now);
      return true;
    case kMeetPunching:
      // The guest prefers a proved direct path, and after kPunchMs without one it dials the
      // meeting point as a relay. The host never dials; after kHostPunchMs it stops punching and
      // polling and just waits.
      if (!mc.host && mc.pathProved) {
        DebugTrace("online: punches got through both ways; connecting to %s",
                   IpText(mc.provedIp, mc.provedPort).c_str());
        return Dial(mc.provedIp, mc.provedPort, false);
      }
      if (!mc.host && now - mc.stageMs >= kPunchMs) {
        DebugTrace("online: no punch got through both ways in %u s; connecting through the relay",
                   kPunchMs / 1000);
        return Dial(mc.meetIp, mc.meetPort, true);
      }
      if (mc.host && now - mc.stageMs >= kHostPunchMs) return true;
      if (now - mc.lastPunchMs >= kPunchEveryMs) Punch(now);
      if (now - mc.lastKeepMs >= kMeetKeepMs) Poll(now);
      return true;
    case kMeetDialled:
      // A direct dial goes on punching every kPunchEveryMs while ENet connects, but a relayed one
      // does not. Both keep polling the room.
      if (!mc.relayed && now - mc.lastPunchMs >= kPunchEveryMs) Punch(now);
      if (now - mc.lastKeepMs >= kMeetKeepMs) Poll(now);
      return true;
    default:
      return true;
  }
}

bool MeetRedial() { return Dial(mc.provedIp, mc.provedPort, mc.relayed); }

void MeetConnected(const std::string& address) {
  // After a host reaches kMeetDone, later calls are ignored, so it reports the connection once. A
  // guest's stage is left unchanged here.
  if (!MeetActive() || (mc.host && mc.stage == kMeetDone)) return;
  mc.relayed = address == mc.meetText;
  if (mc.host) mc.stage = kMeetDone;
  if (mc.relayed) {
    Say("could not reach the other player directly; playing relayed through the meeting point at " +
        mc.meetText);
  } else {
    Say("reached the other player directly at " + address);
  }
}

void MeetClose() {
  // A zero roundTripMs means no ENet datagram was ever sampled, so nothing is logged.
  if (MeetActive() && mc.roundTripMs) {
    DebugTrace("online: round trip %u ms at the end (%s)", mc.roundTripMs, mc.relayed ? "relayed" : "direct");
  }
  // A leave is sent only when a room nonce was issued, since the message must carry it.
  if (MeetActive() && Host() && mc.nonce != 0) {
    MeetMessage m = MeetMake(kMeetLeave, mc.code);
    m.nonce = mc.nonce;
    SendToMeet(m);
  }
  // The hook is removed before the state is reset, so Intercept never runs against the cleared
  // client.
  if (Host()) Host()->intercept = nullptr;
  mc = MeetClient{};
}

void MeetScreenLines(std::string lines[3]) {
  const bool asking = mc.stage == kMeetAsking;
  if (mc.host) {
    // For a host, any stage past kMeetOpen (punching or done) shows that a guest is joining.
    lines[0] = asking ? "Asking the meeting point" : mc.stage == kMeetOpen ? "Room code " + mc.code
                                                                            : "A guest is joining";
    lines[1] = asking ? "for a room" : mc.stage == kMeetOpen ? "Tell the other player the code" : "room " + mc.code;
  } else {
    lines[0] = "Joining room " + mc.code;
    lines[1] = asking ? "Asking the meeting point"
               : mc.stage == kMeetPunching ? "Reaching the other player"
               : mc.relayed ? "Playing relayed" : "Connecting directly";
  }
  lines[2] = "meeting point " + ScreenAddress();
}
