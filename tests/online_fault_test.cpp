// Online sessions over a network that lies: rewritten acknowledgements,
// datagrams altered in flight, a link cut for a while, a link too slow for
// the game. Each session either goes on to the same confirmed frames on both
// machines, or ends on both with the notice; none stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/online_pair.h"
#include "support/udp_proxy.h"

namespace {

using online_pair::Pair;
using online_pair::Peer;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The session's own trace lines of a machine, for the messages of failures.
std::string SessionTraces(const Peer& peer) {
  std::string out;
  size_t at = 0;
  while ((at = peer.errors.find("trace: online: ", at)) != std::string::npos) {
    const size_t end = peer.errors.find('\n', at);
    out += peer.errors.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end;
  }
  return out;
}

const char kSilence[] = "online: The other player stopped answering";
const char kTooSlow[] = "online: the connection is too slow";

// The frames both confirmed before either went on alone are the same.
void ExpectSameConfirmedFrames(const Pair& p, size_t frames) {
  ASSERT_GE(p.host.lines.size(), frames);
  ASSERT_GE(p.guest.lines.size(), frames);
  for (size_t f = 0; f < frames; ++f) ASSERT_EQ(p.host.lines[f], p.guest.lines[f]) << "frame " << f;
}

// The host overstates its acks by 8 frames from frame 1000, and the guest's
// pads of the first 300 ms never reach it, so the guest's resends start past
// what the host has. Believing the largest ack ever seen froze both for good,
// packets still flowing; the newest ack puts the resends right, and an
// overstatement that never ends leaves a session that cannot move on, which
// ends on both sides with the notice 3 s later.
TEST(OnlineFault, ARewrittenAckNeitherFreezesNorPassesForProgress) {
  const struct {
    const char* name;
    const char* raiseMs;
    bool survives;
  } cases[] = {{"300 ms of overstated acks", "300", true},
               {"acks overstated for good", "0", false}};
  int salt = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Pair p = online_pair::Play(
        online_pair::FreshPort(salt++), "",
        {"--random", "5", "--frames", "3000", "--net-raise-ack", "1000", "--net-raise-ack-ms", c.raiseMs}, "",
        {"--random", "6", "--frames", "3000"}, 90);
    EXPECT_EQ(p.host.status, 0) << p.host.errors;
    EXPECT_EQ(p.guest.status, 0) << p.guest.errors;
    ASSERT_EQ(p.host.lines.size(), 3000u);
    ASSERT_EQ(p.guest.lines.size(), 3000u);
    if (c.survives) {
      EXPECT_TRUE(p.host.stateText == p.guest.stateText) << SessionTraces(p.host) << SessionTraces(p.guest);
      EXPECT_FALSE(Has(p.host.errors + p.guest.errors, kSilence)) << p.host.errors << p.guest.errors;
    } else {
      EXPECT_TRUE(Has(p.host.errors, kSilence)) << p.host.errors;
      EXPECT_TRUE(Has(p.guest.errors, kSilence)) << p.guest.errors;
      ExpectSameConfirmedFrames(p, 990);
    }
  }
}

// One bit flipped in 5% of the datagrams either way: ENet's CRC32 drops each
// like a lost one, and the pads come again in the next.
TEST(OnlineFault, AlteredDatagramsAreDroppedLikeLostOnes) {
  const int port = online_pair::FreshPort(45);
  udp_proxy::Proxy proxy;
  std::mt19937 dice(17);
  ASSERT_TRUE(udp_proxy::ProxyStart(&proxy, static_cast<uint16_t>(port), [&](udp_proxy::Datagram& d) {
    // The handshake passes untouched, so that the session starts at all.
    if (d.number >= 40 && dice() % 100 < 5) {
      d.bytes[dice() % d.bytes.size()] ^= static_cast<uint8_t>(1u << (dice() % 8));
      ++proxy.altered;
    }
    return 0;
  }));
  const Pair p = online_pair::PlayVia(port, proxy.port, "", {"--random", "5", "--frames", "4000"}, "",
                                      {"--random", "6", "--frames", "4000"}, 90);
  udp_proxy::ProxyStop(&proxy);
  EXPECT_EQ(p.host.status, 0) << p.host.errors;
  EXPECT_EQ(p.guest.status, 0) << p.guest.errors;
  EXPECT_GT(proxy.altered, 100u);
  ASSERT_EQ(p.host.lines.size(), 4000u);
  EXPECT_TRUE(p.host.stateText == p.guest.stateText) << SessionTraces(p.host) << SessionTraces(p.guest);
  for (const Peer* peer : {&p.host, &p.guest}) {
    EXPECT_FALSE(Has(peer->errors, "out of sync")) << peer->errors;
    EXPECT_FALSE(Has(peer->errors, kSilence)) << peer->errors;
    // Nothing altered ever reached the session's reader.
    EXPECT_EQ(online_pair::SummaryCount(*peer, "malformed"), 0) << peer->errors;
  }
  std::printf("altered %u of %u datagrams\n", proxy.altered.load(), proxy.passed.load());
}

// Everything either way is lost for a while, mid-session. Less than the 3 s
// of silence must not end the session; more must, on both sides. Over a
// longer round trip ENet's resend timer, doubling through the cut, can next
// fire more than 5 s after the first resend, where ENet by default gives up
// on the peer at once, though the link came back long before.
TEST(OnlineFault, ALinkCutForLessThanThreeSecondsIsSurvived) {
  const struct {
    const char* name;
    uint32_t cutMs;
    int delayMs;  // each way
    int frames;
    bool survives;
  } cases[] = {{"2.5 s", 2500, 0, 4000, true},
               {"2.5 s over 40 ms each way", 2500, 40, 1500, true},
               {"5 s", 5000, 0, 4000, false}};
  int salt = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int port = online_pair::FreshPort(salt++);
    udp_proxy::Proxy proxy;
    uint32_t cutFrom = 0;
    ASSERT_TRUE(udp_proxy::ProxyStart(&proxy, static_cast<uint16_t>(port), [&](udp_proxy::Datagram& d) {
      // From the 2000th datagram on, well inside the match, for the cut's length.
      if (d.number == 1000) cutFrom = d.ms;
      return d.number < 1000 || d.ms - cutFrom >= c.cutMs ? c.delayMs : udp_proxy::kDrop;
    }));
    const std::string frames = std::to_string(c.frames);
    const Pair p = online_pair::PlayVia(port, proxy.port, "", {"--random", "5", "--frames", frames}, "",
                                        {"--random", "6", "--frames", frames}, 120);
    udp_proxy::ProxyStop(&proxy);
    EXPECT_EQ(p.host.status, 0) << p.host.errors;
    EXPECT_EQ(p.guest.status, 0) << p.guest.errors;
    EXPECT_GT(proxy.dropped, 10u);
    if (c.survives) {
      ASSERT_EQ(p.host.lines.size(), static_cast<size_t>(c.frames));
      EXPECT_TRUE(p.host.stateText == p.guest.stateText) << SessionTraces(p.host) << SessionTraces(p.guest);
      // Equal files mean neither went on alone before the end; whichever
      // reached its last frame first left, and the other heard it go.
      EXPECT_FALSE(Has(p.host.errors + p.guest.errors, kSilence)) << SessionTraces(p.host) << SessionTraces(p.guest);
    } else {
      EXPECT_TRUE(Has(p.host.errors, kSilence)) << p.host.errors;
      EXPECT_TRUE(Has(p.guest.errors, kSilence)) << p.guest.errors;
    }
    std::printf("%s: %u datagrams dropped\n", c.name, proxy.dropped.load());
  }
}

// A link that carries only 32 kbit/s either way (the proxy queues each
// datagram behind the ones before it, up to a second, and drops what would
// wait longer) holds the game well below its pace while it waits for pads:
// the player is told. Such a link may also end the session by the silence
// rule (a second of queue each way leaves new pads 2-3 s apart); the frames
// both confirmed until then are the same. Over an unhindered link the notice never shows, each
// machine sends about one packet a frame, and the pads held stay few
// however long the session.
TEST(OnlineFault, ALinkTooSlowForTheGameIsSaidSoAndAFastOneIsNot) {
  const int port = online_pair::FreshPort(55);
  udp_proxy::Proxy proxy;
  constexpr uint32_t kBitsPerMs = 32, kQueueMs = 1000;
  uint32_t busyUntil[2] = {0, 0};
  ASSERT_TRUE(udp_proxy::ProxyStart(&proxy, static_cast<uint16_t>(port), [&](udp_proxy::Datagram& d) {
    // The handshake and the host's start go at full speed, as if before the
    // link slowed down; at 16 kbit/s the start alone would take seconds.
    if (d.number < 60) return 0;
    uint32_t& free = busyUntil[d.toHost ? 1 : 0];
    const uint32_t begins = std::max(free, d.ms);
    if (begins - d.ms > kQueueMs) return udp_proxy::kDrop;
    free = begins + static_cast<uint32_t>(d.bytes.size() + 28) * 8 / kBitsPerMs;
    return static_cast<int>(free - d.ms);
  }));
  const Pair slow = online_pair::PlayVia(port, proxy.port, "", {"--random", "5", "--frames", "300"}, "",
                                         {"--random", "6", "--frames", "300"}, 120);
  udp_proxy::ProxyStop(&proxy);
  EXPECT_EQ(slow.host.status, 0) << slow.host.errors;
  ASSERT_EQ(slow.host.lines.size(), 300u);
  const long bothConfirmed = std::min(online_pair::SummaryCount(slow.host, "confirmed;"),
                                      online_pair::SummaryCount(slow.guest, "confirmed;"));
  EXPECT_GT(bothConfirmed, 60) << SessionTraces(slow.host) << SessionTraces(slow.guest);
  ExpectSameConfirmedFrames(slow, static_cast<size_t>(bothConfirmed));
  EXPECT_TRUE(Has(slow.host.errors, kTooSlow)) << SessionTraces(slow.host);
  EXPECT_TRUE(Has(slow.guest.errors, kTooSlow)) << SessionTraces(slow.guest);

  constexpr long kFrames = 12000;
  const Pair fast = online_pair::Play(online_pair::FreshPort(56), "", {"--random", "5", "--frames", "12000"}, "",
                                      {"--random", "6", "--frames", "12000"}, 120);
  ASSERT_EQ(fast.host.lines.size(), static_cast<size_t>(kFrames));
  EXPECT_TRUE(fast.host.stateText == fast.guest.stateText);
  for (const Peer* peer : {&fast.host, &fast.guest}) {
    EXPECT_FALSE(Has(peer->errors, kTooSlow)) << peer->errors;
    // One packet a frame, and a few for the checksums, acks and pings; the
    // runner waits on the other for thousands of ticks and resent on each.
    const long packets = online_pair::SummaryCount(*peer, "packets,");
    EXPECT_GT(packets, kFrames * 9 / 10) << peer->errors;
    EXPECT_LT(packets, kFrames * 13 / 10) << peer->errors;
    // Three runs of pads held, each at most a batch to forget and the frames
    // not yet confirmed: a byte a frame would be 36000 by now.
    EXPECT_LE(online_pair::SummaryCount(*peer, "bytes of pads held"), 3 * 4096) << peer->errors;
    std::printf("%ld packets for %ld frames, %ld bytes of pads held\n", packets, kFrames,
                online_pair::SummaryCount(*peer, "bytes of pads held"));
  }
}

}  // namespace
