// The meeting point's rooms, driven in-process: a datagram in with its source
// and the time, the datagrams to send out. What it must never do (answer with
// more than it heard, relay to a third address, grow past its limits) is
// checked on streams of hostile datagrams as well as on the meeting itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "meet_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These are the public addresses as the server sees them. A member is identified by the exact ip
// and port pair, so kHost's ip with another port is a stranger.
constexpr MeetAddress kHost{0x0B000001, 40000};      // 11.0.0.1, as the server sees it
constexpr MeetAddress kGuest{0x0C000001, 50000};     // 12.0.0.1
constexpr MeetAddress kThird{0x0D000001, 60000};     // 13.0.0.1
// These are the private addresses the clients report about themselves. They go in first on a
// request and come back as second in the answers.
constexpr MeetAddress kHostLan{0x0A000002, 7385};    // 10.0.0.2
constexpr MeetAddress kGuestLan{0xC0A80002, 41000};  // 192.168.0.2

// Pairs a server with a hand-held clock. now moves only when a test moves it, so timeouts are hit
// to the millisecond.
struct Meeting {
  MeetServer server;
  // The clock is in milliseconds: a room proved at 1000 and last touched then is reported idle for
  // 60 s at 61000.
  uint32_t now = 1000;
  std::vector<MeetSend> out;

  explicit Meeting(MeetLimits limits = MeetLimits{}) { MeetServerStart(&server, limits, 42); }

  // Sends one datagram; returns what went out for it.
  const std::vector<MeetSend>& Send(MeetAddress from, const Bytes& bytes) {
    // out is reused between sends, so the reference returned is only valid until the next Send or
    // Ask.
    out.clear();
    MeetServerReceive(&server, now, from, bytes.data(), bytes.size(), &out);
    return out;
  }
  // Sends a message and reads the one answer back (status none when there was none).
  MeetMessage Ask(MeetAddress from, MeetMessage m) {
    Send(from, MeetWrite(m));
    MeetMessage answer{};
    // Only a single datagram back to the sender counts as an answer. Relays, several datagrams or
    // silence leave status none, which the rate-limit tests count on.
    if (out.size() == 1 && out[0].to == from) {
      EXPECT_TRUE(MeetRead(out[0].bytes.data(), out[0].bytes.size(), &answer));
    }
    return answer;
  }
  MeetMessage Register(MeetAddress from, MeetAddress lan = kHostLan) {
    MeetMessage m = MeetMake(kMeetRegister, "");
    m.first = lan;
    return Ask(from, m);
  }
  MeetMessage Join(MeetAddress from, const std::string& code, MeetAddress lan = kGuestLan) {
    MeetMessage m = MeetMake(kMeetJoin, code);
    m.first = lan;
    return Ask(from, m);
  }
  MeetMessage Poll(MeetAddress from, const std::string& code, uint32_t nonce) {
    MeetMessage m = MeetMake(kMeetPoll, code);
    m.nonce = nonce;
    return Ask(from, m);
  }
  // Host and guest both in and proved; returns the code.
  std::string Meet() {
    const MeetMessage room = Register(kHost);
    const std::string code = MeetCodeText(room.code);
    Poll(kHost, code, room.nonce);
    const MeetMessage joined = Join(kGuest, code);
    Poll(kGuest, code, joined.nonce);
    return code;
  }
};

TEST(MeetWire, EveryMessageReadsBackAsWritten) {
  // Every field is set to a non-zero value, so a field the writer drops or misplaces fails its
  // comparison.
  MeetMessage m = MeetMake(kMeetRoom, "ACDEFG");
  m.status = kMeetJoined;
  m.first = kHost;
  m.second = kHostLan;
  m.nonce = 0xDEADBEEF;
  const Bytes bytes = MeetWrite(m);
  // Messages have one fixed size; MeetRead refuses any other length, as the next test checks.
  ASSERT_EQ(bytes.size(), kMeetMessageBytes);
  MeetMessage back{};
  ASSERT_TRUE(MeetRead(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(MeetCodeText(back.code), "ACDEFG");
  EXPECT_EQ(back.status, kMeetJoined);
  EXPECT_EQ(back.first, kHost);
  EXPECT_EQ(back.second, kHostLan);
  EXPECT_EQ(back.nonce, 0xDEADBEEFu);
  EXPECT_EQ(MeetAddressText(kHostLan), "10.0.0.2:7385");
}

TEST(MeetWire, MalformedMessagesAreRefused) {
  MeetMessage punch = MeetMake(kMeetPunch, "ACDEFG");
  punch.flags = kMeetPunchHeard;
  const Bytes good = MeetWrite(punch);
  MeetMessage m;
  ASSERT_TRUE(MeetRead(good.data(), good.size(), &m));
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Each case changes one byte of a valid punch message. Magic is checked at byte 2, version at 4,
  // type at 5, status at 6, flags at 7, the six code letters at 8 to 13, and reserved bytes at 30
  // and 31.
  const Case cases[] = {
      {"magic", 2, 'X'},       {"version", 4, 2},           {"type zero", 5, 0},
      {"unknown type", 5, 7},  {"status on a request", 6, 1}, {"unknown flag", 7, 2},
      {"look-alike letter", 8, 'O'}, {"lower case on the wire", 9, 'c'}, {"part-empty code", 13, 0},
      {"reserved byte", 30, 1}, {"reserved byte", 31, 1},
  };
  // bad starts from good each time, so exactly one byte differs per case.
  for (const Case& c : cases) {
    Bytes bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(MeetRead(bad.data(), bad.size(), &m)) << c.what;
  }
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_FALSE(MeetRead(longer.data(), longer.size(), &m)) << "a byte too many";
  EXPECT_FALSE(MeetRead(good.data(), good.size() - 1, &m)) << "a byte too few";
  // The heard flag is allowed on a punch only; the same flag on a poll is refused.
  MeetMessage flagged = MeetMake(kMeetPoll, "ACDEFG");
  flagged.flags = kMeetPunchHeard;
  const Bytes pollWithFlag = MeetWrite(flagged);
  EXPECT_FALSE(MeetRead(pollWithFlag.data(), pollWithFlag.size(), &m)) << "a flag on a poll";
}

TEST(MeetWire, CodesAreReadAsPlayersTypeThem) {
  const struct {
    const char* typed;
    const char* code;  // null: refused
  } cases[] = {{"ACDEFG", "ACDEFG"}, {"xyhjkq", "XYHJKQ"}, {"AcDeFg", "ACDEFG"},
               {"ACDEF", nullptr},   {"ACDEFGH", nullptr}, {"ACDEF0", nullptr},
               {"ABCDEF", nullptr},  {"ACDEF ", nullptr},  {"", nullptr}};
  // Case is forgiven and raised to upper. Wrong length, a letter outside the code alphabet such as
  // B or 0, a space or an empty string is refused.
  for (const auto& c : cases) {
    std::string code;
    EXPECT_EQ(MeetNormaliseCode(c.typed, &code), c.code != nullptr) << c.typed;
    if (c.code) {
      EXPECT_EQ(code, c.code) << c.typed;
    }
  }
}

TEST(MeetServer, HostAndGuestMeetAndLearnEachOthersAddresses) {
  Meeting t;
  const MeetMessage room = t.Register(kHost);
  ASSERT_EQ(room.status, kMeetWaiting);
  std::string code;
  // The generated code must itself pass the typing rules, so a player can type back what they are
  // shown.
  ASSERT_TRUE(MeetNormaliseCode(MeetCodeText(room.code), &code)) << MeetCodeText(room.code);
  EXPECT_NE(room.nonce, 0u);
  // A repeated registration (its answer lost) gets the same room.
  EXPECT_EQ(MeetCodeText(t.Register(kHost).code), code);
  EXPECT_EQ(t.Poll(kHost, code, room.nonce).status, kMeetWaiting);

  const MeetMessage joined = t.Join(kGuest, code);
  ASSERT_EQ(joined.status, kMeetJoined);
  EXPECT_EQ(joined.first, kHost);
  EXPECT_EQ(joined.second, kHostLan);
  // The guest receives the room's nonce, which it then uses for its own poll.
  EXPECT_EQ(joined.nonce, room.nonce);
  // The host hears of the guest only once the guest has proved its address.
  EXPECT_EQ(t.Poll(kHost, code, room.nonce).status, kMeetWaiting);
  t.Poll(kGuest, code, joined.nonce);
  const MeetMessage seen = t.Poll(kHost, code, room.nonce);
  ASSERT_EQ(seen.status, kMeetJoined);
  EXPECT_EQ(seen.first, kGuest);
  EXPECT_EQ(seen.second, kGuestLan);

  // Exactly three lines are expected. The host's proving poll adds none of its own, and the ready
  // line comes with the guest's.
  const std::vector<std::string> expected = {
      "room " + code + " opened by 11.0.0.1:40000 (private 10.0.0.2:7385)",
      "room " + code + " joined by 12.0.0.1:50000 (private 192.168.0.2:41000)",
      "room " + code + " ready: both members proved their addresses"};
  EXPECT_EQ(t.server.events, expected);
}

TEST(MeetServer, RelaysOnlyBetweenTheTwoProvedMembers) {
  Meeting t;
  const MeetMessage room = t.Register(kHost);
  const std::string code = MeetCodeText(room.code);
  t.Poll(kHost, code, room.nonce);
  const MeetMessage joined = t.Join(kGuest, code);
  const Bytes game = {0x00, 0x01, 0x02, 0x03, 0x04};
  EXPECT_TRUE(t.Send(kHost, game).empty()) << "relayed before the guest proved its address";
  t.Poll(kGuest, code, joined.nonce);

  // A relay carries the bytes unchanged to the other member's public address.
  ASSERT_EQ(t.Send(kHost, game).size(), 1u);
  EXPECT_EQ(t.out[0].to, kGuest);
  EXPECT_EQ(t.out[0].bytes, game);
  ASSERT_EQ(t.Send(kGuest, game).size(), 1u);
  EXPECT_EQ(t.out[0].to, kHost);

  // A third address: nothing relayed, no way in, nothing learnt.
  EXPECT_TRUE(t.Send(kThird, game).empty());
  EXPECT_EQ(t.Join(kThird, code).status, kMeetFull);
  // Polling or leaving with the right code and nonce from a third address gets no room. The nonce
  // grants nothing without a member's address.
  EXPECT_EQ(t.Poll(kThird, code, room.nonce).status, kMeetNoRoom);
  MeetMessage leave = MeetMake(kMeetLeave, code);
  leave.nonce = room.nonce;
  EXPECT_EQ(t.Ask(kThird, leave).status, kMeetNoRoom);
  // The host's address with another port is another address.
  EXPECT_TRUE(t.Send(MeetAddress{kHost.ip, 40001}, game).empty());
  // Too big to relay.
  EXPECT_TRUE(t.Send(kHost, Bytes(1501, 7)).empty());
  // The guest's leaving frees its place; the host's closes the room.
  EXPECT_EQ(t.Ask(kGuest, leave).status, kMeetClosed);
  EXPECT_TRUE(t.Send(kHost, game).empty()) << "relayed after the guest left";
  // The freed place can be taken by a new joiner.
  EXPECT_EQ(t.Join(kThird, code).status, kMeetJoined);
  EXPECT_EQ(t.Ask(kHost, leave).status, kMeetClosed);
  EXPECT_TRUE(t.Send(kHost, game).empty()) << "relayed after the room closed";
}

TEST(MeetServer, AJoinerWhoNeverProvesItsAddressLosesItsPlace) {
  Meeting t;
  const MeetMessage room = t.Register(kHost);
  const std::string code = MeetCodeText(room.code);
  t.Poll(kHost, code, room.nonce);
  t.Join(kThird, code);  // say, spoofed: the answer went to 13.0.0.1
  EXPECT_EQ(t.Join(kGuest, code).status, kMeetFull);
  // Ten seconds on, the host's poll keeps the room active while the tick drops the joiner that
  // never proved its address, reopening the place.
  t.now += 10000;
  t.Poll(kHost, code, room.nonce);
  MeetServerTick(&t.server, t.now);
  EXPECT_EQ(t.Join(kGuest, code).status, kMeetJoined);
}

TEST(MeetServer, RoomsCloseWhenIdleOrNeverProved) {
  Meeting t;
  const MeetMessage unproved = t.Register(kHost);
  const MeetMessage proved = t.Register(kGuest);
  t.Poll(kGuest, MeetCodeText(proved.code), proved.nonce);
  // At 9999 ms after registering, both rooms survive. At 10000 ms, the room whose host never
  // polled is closed.
  t.now += 9999;
  MeetServerTick(&t.server, t.now);
  EXPECT_EQ(t.server.rooms.size(), 2u);
  t.now += 1;
  MeetServerTick(&t.server, t.now);
  ASSERT_EQ(t.server.rooms.size(), 1u) << "the unproved room stays";
  EXPECT_EQ(t.server.events.back(),
            "room " + MeetCodeText(unproved.code) + " closed: the host never proved its address");
  // The proved room was last active at its poll at 1000 ms. At 61000 ms it has been idle for 60 s
  // and closes.
  t.now += 50000;
  MeetServerTick(&t.server, t.now);
  EXPECT_TRUE(t.server.rooms.empty());
  EXPECT_EQ(t.server.events.back(), "room " + MeetCodeText(proved.code) + " closed: idle for 60 s");
  EXPECT_EQ(t.Join(kThird, MeetCodeText(proved.code)).status, kMeetNoRoom);
  // Closing a room removes its members too, so no member entries are left behind.
  EXPECT_TRUE(t.server.members.empty());
}

// Allows four rooms per source ip whatever the port, and six in total here. The host's ip fills
// four, the guest's ip two more, and then the total is reached.
TEST(MeetServer, RoomsAreLimitedPerSourceAndInTotal) {
  MeetLimits limits;
  limits.maxRooms = 6;
  Meeting t(limits);
  for (uint16_t port = 1; port <= 4; ++port) {
    EXPECT_EQ(t.Register(MeetAddress{kHost.ip, port}).status, kMeetWaiting) << port;
  }
  EXPECT_EQ(t.Register(MeetAddress{kHost.ip, 5}).status, kMeetBusy) << "a fifth room from one address";
  EXPECT_EQ(t.Register(MeetAddress{kGuest.ip, 1}).status, kMeetWaiting);
  EXPECT_EQ(t.Register(MeetAddress{kGuest.ip, 2}).status, kMeetWaiting);
  EXPECT_EQ(t.Register(kThird).status, kMeetBusy) << "past the total";
}

// With 100 messages a second allowed, 100 of the 300 distinct senders get an answer (a room or
// busy) and the rest get silence. A second later the budget is back.
TEST(MeetServer, MessagesAreLimitedInTotal) {
  MeetLimits limits;
  limits.allMessagesPerSecond = 100;
  Meeting t(limits);
  int answered = 0;
  for (uint32_t i = 0; i < 300; ++i) {
    answered += t.Register(MeetAddress{0x0E000000 + i, 1}).status != kMeetStatusNone;
  }
  EXPECT_EQ(answered, 100) << "from 300 addresses at once (rooms or busy)";
  t.now += 1000;
  EXPECT_EQ(t.Register(MeetAddress{0x0F000001, 1}).status, kMeetWaiting) << "a second later";
}

TEST(MeetServer, GuessingCodesIsRateLimited) {
  Meeting t;
  int answered = 0;
  // Ten wrong codes from one address are answered within the minute; the other twenty are dropped
  // without an answer.
  for (int i = 0; i < 30; ++i) answered += t.Join(kThird, "ACDEFG").status == kMeetNoRoom;
  EXPECT_EQ(answered, 10) << "wrong codes answered within a minute";
  // Ten answers per 60 s refills at one per 6 s. So one more guess is answered after 6 s, and the
  // next is silent again.
  t.now += 6000;
  EXPECT_EQ(t.Join(kThird, "ACDEFG").status, kMeetNoRoom) << "one more after 6 s";
  EXPECT_EQ(t.Join(kThird, "ACDEFG").status, kMeetStatusNone);
}

// Hostile streams: random bytes, messages with random fields, from a handful
// of addresses, some of them the members'. Every datagram out is either an
// answer to its sender no longer than what the sender sent, or a relay from
// one proved member to the other.
TEST(MeetServer, NoStreamGetsAnAmplifiedAnswerOrAThirdAddressRelay) {
  Meeting t;
  const std::string code = t.Meet();
  // The senders are both members, a stranger, the host's ip with another port, and one further
  // address.
  const MeetAddress senders[] = {kHost, kGuest, kThird, {kHost.ip, 1}, {0x0E000001, 7386}};
  std::mt19937 dice(7);
  for (int i = 0; i < 20000; ++i) {
    const MeetAddress from = senders[dice() % 5];
    Bytes bytes;
    if (dice() % 2) {
      bytes.resize(dice() % 64);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(dice());
    } else {
      // Uses message types 1 to 6, with the live room's code half the time, so hostile messages
      // reach the room itself.
      MeetMessage m = MeetMake(static_cast<MeetType>(1 + dice() % 6), dice() % 2 ? code : "QQQQQQ");
      // The nonce is zero a quarter of the time, otherwise random.
      m.nonce = dice() % 4 ? dice() : 0;
      bytes = MeetWrite(m);
    }
    t.now += dice() % 3;
    for (const MeetSend& s : t.Send(from, bytes)) {
      // An answer may only go back to its sender and be no longer than the request. A relay must
      // be the same bytes, passed between the two members in either direction.
      const bool answer = s.to == from && s.bytes.size() <= bytes.size();
      const bool relay = s.bytes == bytes && ((from == kHost && s.to == kGuest) ||
                                              (from == kGuest && s.to == kHost));
      ASSERT_TRUE(answer || relay) << "datagram " << i << " from " << MeetAddressText(from)
                                   << " sent " << s.bytes.size() << " bytes to "
                                   << MeetAddressText(s.to);
    }
  }
  // Confirms the stream reached the relay path, so the relay branch of the check was exercised.
  EXPECT_GT(t.server.counters.relayed, 0u);
}

TEST(MeetServer, FloodsFromManyAddressesStayWithinTheLimits) {
  Meeting t;
  std::mt19937 dice(11);
  for (int i = 0; i < 100000; ++i) {
    const MeetAddress from{static_cast<uint32_t>(dice()), static_cast<uint16_t>(dice())};
    MeetMessage m = MeetMake(i % 2 ? kMeetRegister : kMeetJoin, i % 2 ? "" : "ACDEFG");
    // The clock gains 1 ms every four datagrams, so 100000 datagrams span 25 s of server time,
    // with a tick every 250 ms.
    t.now += i % 4 == 0;
    t.Send(from, MeetWrite(m));
    if (i % 1000 == 0) MeetServerTick(&t.server, t.now);
  }
  // The 600 is 50 new rooms a second times 12 s, the longest an unproved room can last here.
  EXPECT_LE(t.server.rooms.size(), 50u * 12) << "new rooms per second times the proving time";
  EXPECT_LE(t.server.sources.size(), t.server.limits.maxSources);
  EXPECT_GT(t.server.counters.busy, 0u);
  // Memory must stay under 8 MiB.
  EXPECT_LT(MeetServerFootprint(t.server), 8u << 20);
}

}  // namespace
