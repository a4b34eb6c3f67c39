// What an online session refuses, and how it ends: another version, a third
// machine, a host nobody runs, packets that are not messages (sent raw
// through ENet by the test itself), and the other machine going away.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "session/net_link.h"
#include "session/net_message.h"
#include "support/online_pair.h"
#include "support/runner.h"

namespace {

using online_pair::Peer;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(OnlineRefusal, AnotherVersionIsRefusedOnBothSides) {
  const int port = online_pair::FreshPort(1);
  // The host waits on for a guest of its own version; it is stopped by its limit.
  auto host = std::async(std::launch::async, [&] {
    return online_pair::RunOne("", {"--host", std::to_string(port), "--frames", "10"}, 4);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const Peer guest = online_pair::RunOne(
      "", {"--join", "127.0.0.1:" + std::to_string(port), "--net-version", "0.9-other"});
  const Peer h = host.get();
  EXPECT_EQ(guest.status, 1);
  EXPECT_TRUE(Has(guest.errors, "the host runs Torvane ")) << guest.errors;
  const std::string protocol = "(protocol " + std::to_string(kNetProtocolVersion) + ")";
  EXPECT_TRUE(Has(guest.errors, "this is Torvane 0.9-other " + protocol + "; both must run the same version"))
      << guest.errors;
  EXPECT_TRUE(Has(h.errors, "online: refused the guest at 127.0.0.1:")) << h.errors;
  EXPECT_TRUE(Has(h.errors, "it runs Torvane 0.9-other " + protocol)) << h.errors;
}

TEST(OnlineRefusal, AJoinThatFindsNobodyGivesUpAfterTenSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const Peer guest = online_pair::RunOne(
      "", {"--join", "127.0.0.1:" + std::to_string(online_pair::FreshPort(2))}, 30);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  EXPECT_EQ(guest.status, 1);
  EXPECT_TRUE(Has(guest.errors, "online: nobody answered at 127.0.0.1:")) << guest.errors;
  EXPECT_TRUE(Has(guest.errors, "within 10 s")) << guest.errors;
  EXPECT_GE(seconds, 9);
}

TEST(OnlineRefusal, AThirdMachineIsTurnedAway) {
  const int port = online_pair::FreshPort(3);
  // Host and guest play long enough for the third to arrive mid-session.
  const std::vector<std::string> net = {"--frames", "40000", "--net-delay", "50"};
  auto pair = std::async(std::launch::async,
                         [&] { return online_pair::Play(port, "", net, "", net, 120); });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Peer third = online_pair::RunOne("", {"--join", "127.0.0.1:" + std::to_string(port)}, 30);
  const online_pair::Pair p = pair.get();
  EXPECT_EQ(third.status, 1);
  EXPECT_TRUE(Has(third.errors, "already has a guest")) << third.errors;
  EXPECT_TRUE(Has(p.host.errors, "a guest is already playing")) << p.host.errors;
  EXPECT_EQ(p.host.status, 0) << p.host.errors;
  EXPECT_EQ(p.guest.status, 0) << p.guest.errors;
  EXPECT_EQ(p.host.stateText, p.guest.stateText);
}

// The test plays a guest itself through the link, then sends what no guest
// would; the host must drop and count each, and go on.
struct RawGuest {
  NetLink link{};
  uint32_t now = 0;
  int slot = 0;
  bool Next(NetEvent* e, int waitMs) { return NetLinkService(&link, now++, waitMs, e); }
  void Send(const std::vector<uint8_t>& bytes, bool reliable = true) {
    NetLinkSend(&link, now, slot, reliable ? kNetChannelControl : kNetChannelInput, reliable, bytes);
    NetLinkFlush(&link);
  }
  // Waits for a message of a type; false after `ms` real milliseconds.
  bool Await(NetMessageType type, int ms, NetMessage* out) {
    const uint32_t until = NetLinkRealMs() + static_cast<uint32_t>(ms);
    NetEvent e;
    while (static_cast<int32_t>(until - NetLinkRealMs()) > 0) {
      if (!Next(&e, 10) || e.type != kNetEventReceive) continue;
      if (NetMessageRead(e.bytes.data(), e.bytes.size(), out) == kNetReadOk && out->type == type) return true;
    }
    return false;
  }
};

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

TEST(OnlineRefusal, MalformedPacketsAreDroppedAndCounted) {
  const int port = online_pair::FreshPort(4);
  auto host = std::async(std::launch::async, [&] {
    return online_pair::RunOne("", {"--host", std::to_string(port), "--frames", "400"}, 30);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  RawGuest g;
  std::string error;
  NetMessage m;
  bool connected = false;
  for (int attempt = 0; attempt < 20 && !connected; ++attempt) {
    ASSERT_TRUE(NetLinkConnect(&g.link, "127.0.0.1", static_cast<uint16_t>(port), &error)) << error;
    NetEvent e;
    const uint32_t until = NetLinkRealMs() + 500;
    while (!connected && static_cast<int32_t>(until - NetLinkRealMs()) > 0) {
      connected = g.Next(&e, 10) && e.type == kNetEventConnect;
    }
    if (!connected) NetLinkClose(&g.link);
  }
  ASSERT_TRUE(connected);
  ASSERT_TRUE(g.Await(kNetHello, 3000, &m));
  g.Send(NetWriteHello(m.protocol, m.version));
  ASSERT_TRUE(g.Await(kNetStart, 3000, &m));

  const uint8_t pads[2] = {0xFF, 0xC0};  // every bit set: only the six pad bits may stay
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } malformed[] = {
      {"unknown type", Bytes({0x55, 1, 2, 3})},
      {"empty input", Bytes({kNetInput})},
      {"input claiming 9 pads, holding 1", Bytes({kNetInput, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 1})},
      {"hello with a bad magic word", Bytes({kNetHello, 'X', 'V', 'N', 'L', 1, 0, 1, 'a'})},
      {"checksum with a trailing byte", [] { auto b = NetWriteChecksum(85, 1); b.push_back(0); return b; }()},
  };
  for (const auto& c : malformed) g.Send(c.bytes);
  g.Send(std::vector<uint8_t>(kNetMaxPacketBytes + 10, kNetStart));  // oversized
  g.Send(NetWriteInput(0, 0, 5000, 0, pads, 2));                     // beyond a gap
  g.Send(NetWriteInput(999999, 0, 0, 0, pads, 2));                   // acknowledges unsent frames
  g.Send(NetWriteInput(0, 0, 0, 0, pads, 2));                        // good, with unknown bits
  // Give the host time to read them, then leave.
  NetEvent e;
  for (int i = 0; i < 50; ++i) g.Next(&e, 10);
  g.Send(NetWriteGoodbye(kGoodbyeLeaving, 2));
  for (int i = 0; i < 50; ++i) g.Next(&e, 10);
  NetLinkClose(&g.link);

  const Peer h = host.get();
  EXPECT_EQ(h.status, 0) << h.errors;
  EXPECT_TRUE(Has(h.errors, "dropped 5 malformed, 1 oversized, 0 from another address, 2 out of window"))
      << h.errors;
  EXPECT_TRUE(Has(h.errors, "online: The other player left")) << h.errors;
  // The pads the guest sent arrive with their unknown bits masked off.
  ASSERT_GE(h.lines.size(), 2u);
  EXPECT_EQ(runner::JsonInt(h.lines[0], "pads.1.0"), 15);
  EXPECT_EQ(runner::JsonInt(h.lines[0], "pads.1.1"), 3);
  EXPECT_EQ(runner::JsonInt(h.lines[1], "pads.1.0"), 0);
  EXPECT_EQ(runner::JsonInt(h.lines[1], "pads.1.1"), 0);
}

TEST(OnlineRefusal, ADesyncEndsTheSessionOnBothSidesNamingTheFrame) {
  // The guest says a wrong checksum for frame 170 (the second exchanged).
  const online_pair::Pair p = online_pair::Play(online_pair::FreshPort(20), "",
                                                {"--random", "5", "--frames", "1000"}, "",
                                                {"--frames", "1000", "--net-desync", "170"}, 60);
  for (const Peer* peer : {&p.host, &p.guest}) {
    EXPECT_EQ(peer->status, 0) << peer->errors;
    EXPECT_TRUE(Has(peer->errors, "online: The game went out of sync at frame 170")) << peer->errors;
    ASSERT_EQ(peer->lines.size(), 1000u);
  }
  EXPECT_TRUE(Has(p.host.errors, "online: the game went out of sync at frame 170; both replays are kept"))
      << p.host.errors;
}

TEST(OnlineRefusal, TheOtherLeavingMidMatchLeavesTheTitleAlone) {
  const struct {
    const char* name;
    std::vector<std::string> guestArgs;
    const char* message;
  } departures[] = {
      {"goodbye", {"--frames", "1500"}, "online: The other player left"},
      {"silence", {"--frames", "6000", "--net-cut", "1500"}, "online: The other player stopped answering"},
  };
  int salt = 10;
  for (const auto& d : departures) {
    SCOPED_TRACE(d.name);
    const online_pair::Pair p = online_pair::Play(online_pair::FreshPort(salt++), "", {"--random", "5", "--frames", "2000"},
                                                  "", d.guestArgs, 60);
    EXPECT_EQ(p.host.status, 0) << p.host.errors;
    EXPECT_TRUE(Has(p.host.errors, d.message)) << p.host.errors;
    ASSERT_EQ(p.host.lines.size(), 2000u);
    // The frames both confirmed are the same.
    for (size_t f = 0; f < 1400; ++f) ASSERT_EQ(p.host.lines[f], p.guest.lines[f]) << f;
    // The host was in the two-player match when the guest went; two seconds
    // of the notice later it is at the title alone, from its first state.
    EXPECT_EQ(runner::JsonInt(p.host.lines[1400], "mode"), 2);
    int titleAgain = -1;
    for (size_t f = 1500; f < p.host.lines.size() && titleAgain < 0; ++f) {
      if (runner::JsonInt(p.host.lines[f], "mode") == 0) titleAgain = static_cast<int>(f);
    }
    ASSERT_GE(titleAgain, 1490 + 170);
    EXPECT_EQ(runner::JsonInt(p.host.lines[titleAgain], "title.state"), 0);
  }
}

}  // namespace
