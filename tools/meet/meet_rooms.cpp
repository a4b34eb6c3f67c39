// The meeting point's rooms: a host registers and gets a code, a guest joins
// with the code, each proves it holds its address by sending back the room's
// nonce, and then each learns the other's addresses and the server relays
// datagrams between the two of them, and nobody else. Every answer is one
// message of the same size as the question, so until both members have
// proved their addresses nobody gets more bytes than they sent.
#include <algorithm>

#include "meet_server.h"

namespace {

constexpr uint64_t kNoRandomYet = 0;

void Event(MeetServer* s, const std::string& line) { s->events.push_back(line); }

void Answer(MeetServer* s, MeetAddress to, const MeetMessage& m, std::vector<MeetSend>* out) {
  out->push_back(MeetSend{to, MeetWrite(m)});
  ++s->counters.sent;
}

void AnswerStatus(MeetServer* s, MeetAddress to, const std::string& code, MeetStatus status,
                  std::vector<MeetSend>* out) {
  MeetMessage m = MeetMake(kMeetRoom, code);
  m.status = status;
  Answer(s, to, m, out);
}

bool IsHost(const MeetRoom& r, MeetAddress a) { return r.host == a; }
bool HasGuest(const MeetRoom& r) { return r.guest.port != 0 || r.guest.ip != 0; }
bool BothProved(const MeetRoom& r) { return HasGuest(r) && r.hostConfirmed && r.guestConfirmed; }

// The room as `to` should see it: a host sees the guest once the guest has
// proved its address, a guest sees the host from the start.
void AnswerRoom(MeetServer* s, const MeetRoom& r, MeetAddress to, std::vector<MeetSend>* out) {
  MeetMessage m = MeetMake(kMeetRoom, r.code);
  m.nonce = r.nonce;
  if (IsHost(r, to)) {
    m.status = HasGuest(r) && r.guestConfirmed ? kMeetJoined : kMeetWaiting;
    if (m.status == kMeetJoined) {
      m.first = r.guest;
      m.second = r.guestPrivate;
    }
  } else {
    m.status = kMeetJoined;
    m.first = r.host;
    m.second = r.hostPrivate;
  }
  Answer(s, to, m, out);
}

std::string NewCode(MeetServer* s) {
  for (;;) {
    uint64_t r = MeetNextRandom(s);
    std::string code;
    for (size_t i = 0; i < kMeetCodeLength; ++i) {
      code += kMeetCodeAlphabet[r % kMeetCodeSymbols];
      r /= kMeetCodeSymbols;
    }
    if (!s->rooms.count(code)) return code;
  }
}

MeetRoom* RoomOf(MeetServer* s, MeetAddress a) {
  auto m = s->members.find(MeetAddressKey(a));
  if (m == s->members.end()) return nullptr;
  auto r = s->rooms.find(m->second);
  return r == s->rooms.end() ? nullptr : &r->second;
}

void DropGuest(MeetServer* s, MeetRoom* r) {
  s->members.erase(MeetAddressKey(r->guest));
  r->guest = r->guestPrivate = MeetAddress{};
  r->guestConfirmed = false;
}

void CloseRoom(MeetServer* s, const std::string& code, const std::string& why) {
  auto it = s->rooms.find(code);
  if (it == s->rooms.end()) return;
  MeetRoom& r = it->second;
  s->members.erase(MeetAddressKey(r.host));
  if (HasGuest(r)) s->members.erase(MeetAddressKey(r.guest));
  auto src = s->sources.find(r.host.ip);
  if (src != s->sources.end() && src->second.rooms > 0) --src->second.rooms;
  Event(s, "room " + code + " closed: " + why);
  ++s->counters.roomsClosed;
  s->rooms.erase(it);
}

void Register(MeetServer* s, uint32_t now, MeetAddress from, const MeetMessage& m,
              MeetSource* src, std::vector<MeetSend>* out) {
  if (MeetRoom* r = RoomOf(s, from)) {
    // A repeat: the answer to the first was lost.
    if (IsHost(*r, from)) AnswerRoom(s, *r, from, out);
    else AnswerStatus(s, from, "", kMeetBusy, out);
    return;
  }
  if (s->rooms.size() >= s->limits.maxRooms || src->rooms >= s->limits.roomsPerIp ||
      !MeetBucketTake(&s->newRooms, now, s->limits.newRoomsPerSecond, s->limits.newRoomsPerSecond)) {
    ++s->counters.busy;
    AnswerStatus(s, from, "", kMeetBusy, out);
    return;
  }
  MeetRoom r{};
  r.code = NewCode(s);
  r.nonce = static_cast<uint32_t>(MeetNextRandom(s)) | 1;  // never 0: 0 proves nothing
  r.host = from;
  r.hostPrivate = m.first;
  r.openedMs = r.lastMs = now;
  s->rooms[r.code] = r;
  s->members[MeetAddressKey(from)] = r.code;
  ++src->rooms;
  ++s->counters.roomsOpened;
  Event(s, "room " + r.code + " opened by " + MeetAddressText(from) + " (private " +
               MeetAddressText(m.first) + ")");
  AnswerRoom(s, s->rooms[r.code], from, out);
}

void Join(MeetServer* s, uint32_t now, MeetAddress from, const MeetMessage& m, MeetSource* src,
          std::vector<MeetSend>* out) {
  const std::string code = MeetCodeText(m.code);
  if (MeetRoom* mine = RoomOf(s, from)) {
    if (mine->code == code && !IsHost(*mine, from)) AnswerRoom(s, *mine, from, out);
    else AnswerStatus(s, from, code, kMeetBusy, out);
    return;
  }
  auto it = s->rooms.find(code);
  if (it == s->rooms.end()) {
    // Each miss costs from the source's allowance and from everyone's: codes
    // cannot be swept from one address or from many.
    ++s->counters.guesses;
    if (!MeetBucketTake(&src->guesses, now, s->limits.guessesPerMinute / 60.0,
                        s->limits.guessesPerMinute) ||
        !MeetBucketTake(&s->allGuesses, now, s->limits.totalGuessesPerSecond,
                        s->limits.totalGuessesPerSecond)) {
      ++s->counters.limited;
      return;
    }
    AnswerStatus(s, from, code, kMeetNoRoom, out);
    return;
  }
  MeetRoom& r = it->second;
  if (HasGuest(r)) {
    ++s->counters.refusedFull;
    Event(s, "room " + code + " refused " + MeetAddressText(from) + ": it has its guest");
    AnswerStatus(s, from, code, kMeetFull, out);
    return;
  }
  r.guest = from;
  r.guestPrivate = m.first;
  r.joinedMs = r.lastMs = now;
  s->members[MeetAddressKey(from)] = code;
  ++s->counters.joins;
  Event(s, "room " + code + " joined by " + MeetAddressText(from) + " (private " +
               MeetAddressText(m.first) + ")");
  AnswerRoom(s, r, from, out);
}

void Poll(MeetServer* s, uint32_t now, MeetAddress from, const MeetMessage& m,
          std::vector<MeetSend>* out) {
  MeetRoom* r = RoomOf(s, from);
  const std::string code = MeetCodeText(m.code);
  if (!r || r->code != code) {
    AnswerStatus(s, from, code, kMeetNoRoom, out);
    return;
  }
  r->lastMs = now;
  if (m.nonce == r->nonce) {
    bool& proved = IsHost(*r, from) ? r->hostConfirmed : r->guestConfirmed;
    if (!proved) {
      proved = true;
      if (BothProved(*r)) Event(s, "room " + code + " ready: both members proved their addresses");
    }
  }
  AnswerRoom(s, *r, from, out);
}

void Leave(MeetServer* s, MeetAddress from, const MeetMessage& m, std::vector<MeetSend>* out) {
  MeetRoom* r = RoomOf(s, from);
  const std::string code = MeetCodeText(m.code);
  if (!r || r->code != code || m.nonce != r->nonce) {
    AnswerStatus(s, from, code, kMeetNoRoom, out);
    return;
  }
  // The host's leaving closes the room; the guest's frees its place, so the
  // host can be joined again with the same code.
  if (IsHost(*r, from)) {
    CloseRoom(s, code, "the host left");
  } else {
    Event(s, "room " + code + " let go of " + MeetAddressText(r->guest) + ": the guest left");
    DropGuest(s, r);
    r->relaying = false;
  }
  AnswerStatus(s, from, code, kMeetClosed, out);
}

// A datagram that is not one of ours, from a member of a room both members
// have proved: it goes to the other member, as it came.
void Relay(MeetServer* s, uint32_t now, MeetAddress from, const uint8_t* data, size_t size,
           std::vector<MeetSend>* out) {
  MeetRoom* r = RoomOf(s, from);
  if (!r) {
    ++s->counters.strays;
    return;
  }
  const bool fromHost = IsHost(*r, from);
  if (!BothProved(*r) || size > s->limits.relayBytes ||
      !MeetBucketTake(&r->relay[fromHost ? 0 : 1], now, s->limits.relayPerSecond,
                      s->limits.relayPerSecond)) {
    ++s->counters.relayDropped;
    return;
  }
  if (!r->relaying) {
    r->relaying = true;
    Event(s, "room " + r->code + " relaying between " + MeetAddressText(r->host) + " and " +
                 MeetAddressText(r->guest));
  }
  r->lastMs = now;
  out->push_back(MeetSend{fromHost ? r->guest : r->host, std::vector<uint8_t>(data, data + size)});
  ++s->counters.relayed;
}

}  // namespace

void MeetServerStart(MeetServer* s, const MeetLimits& limits, uint64_t seed) {
  *s = MeetServer{};
  s->limits = limits;
  s->random = seed == kNoRandomYet ? 1 : seed;
}

void MeetServerReceive(MeetServer* s, uint32_t nowMs, MeetAddress from, const uint8_t* data,
                       size_t size, std::vector<MeetSend>* out) {
  ++s->counters.received;
  if (!MeetLooksLikeMessage(data, size)) {
    Relay(s, nowMs, from, data, size, out);
    return;
  }
  MeetMessage m;
  if (!MeetRead(data, size, &m)) {
    ++s->counters.malformed;
    return;
  }
  MeetSource* src = MeetSourceOf(s, from.ip, nowMs);
  if (!src ||
      !MeetBucketTake(&s->allMessages, nowMs, s->limits.allMessagesPerSecond, s->limits.allMessagesPerSecond) ||
      !MeetBucketTake(&src->messages, nowMs, s->limits.messagesPerSecond,
                              s->limits.messagesPerSecond * 2.0)) {
    ++s->counters.limited;
    return;
  }
  switch (m.type) {
    case kMeetRegister: Register(s, nowMs, from, m, src, out); return;
    case kMeetJoin: Join(s, nowMs, from, m, src, out); return;
    case kMeetPoll: Poll(s, nowMs, from, m, out); return;
    case kMeetLeave: Leave(s, from, m, out); return;
    default: ++s->counters.strays; return;  // answers and punches are not for the server
  }
}

void MeetServerTick(MeetServer* s, uint32_t nowMs) {
  std::vector<std::pair<std::string, std::string>> closing;
  for (auto& [code, r] : s->rooms) {
    if (!r.hostConfirmed && nowMs - r.openedMs >= s->limits.confirmMs) {
      closing.push_back({code, "the host never proved its address"});
    } else if (nowMs - r.lastMs >= s->limits.idleMs) {
      closing.push_back({code, "idle for " + std::to_string(s->limits.idleMs / 1000) + " s"});
    } else if (HasGuest(r) && !r.guestConfirmed && nowMs - r.joinedMs >= s->limits.confirmMs) {
      Event(s, "room " + code + " let go of " + MeetAddressText(r.guest) +
                   ": it never proved its address");
      DropGuest(s, &r);
    }
  }
  for (const auto& [code, why] : closing) CloseRoom(s, code, why);
  MeetForgetQuietSources(s, nowMs);
}

size_t MeetServerFootprint(const MeetServer& s) {
  return s.rooms.size() * (sizeof(MeetRoom) + 64) + s.members.size() * 64 +
         s.sources.size() * (sizeof(MeetSource) + 32);
}
