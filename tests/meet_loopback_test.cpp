// torvane-meet itself on 127.0.0.1: a host and a guest meet through it over
// real sockets, their datagrams are relayed, a third address's are not, and
// the log says what happened, one line per room event.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meet_wire.h"
#include "support/meet_child.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Every socket here binds to this address and sends to it, so the server, host, guest and third
// socket differ only by port.
constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kDeadlineMs = 5000;

// The port is left at zero, so the system picks a free one when binding; AddressOf reads the
// chosen port back.
int Socket() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(kLoopback);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}

// Converts the bound address to host byte order, the form MeetAddress is compared in. The result
// can then be sent in a register or join and matched against what the server reports.
MeetAddress AddressOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return MeetAddress{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

void SendTo(int fd, uint16_t port, const Bytes& bytes) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(kLoopback);
  a.sin_port = htons(port);
  sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

// The next datagram, or an empty one when none came before the deadline.
Bytes Receive(int fd, MeetAddress* from = nullptr) {
  // Waits at most kDeadlineMs. An empty result then means silence, so a relay that never comes
  // fails a comparison instead of hanging the test.
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, kDeadlineMs) <= 0) return {};
  uint8_t buffer[2048];
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&a), &len);
  // from is written only once a datagram has arrived; on a timeout it keeps the caller's value.
  if (from) *from = MeetAddress{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
  return got > 0 ? Bytes(buffer, buffer + got) : Bytes{};
}

// Sends one request and reads its answer. A lost or unreadable answer fails the EXPECT and returns
// a value-initialised message, so the caller's status check fails as well.
MeetMessage Ask(int fd, uint16_t port, const MeetMessage& m) {
  SendTo(fd, port, MeetWrite(m));
  const Bytes answer = Receive(fd);
  MeetMessage back{};
  EXPECT_TRUE(MeetRead(answer.data(), answer.size(), &back)) << answer.size() << " bytes";
  return back;
}

TEST(MeetLoopback, AHostAndAGuestMeetAndAreRelayedAndTheLogSaysSo) {
  MeetChild server = MeetChildStart();
  ASSERT_NE(server.port, 0) << "torvane-meet said: " << server.seen;
  const int host = Socket(), guest = Socket(), third = Socket();

  // The host reports its own socket's address as its private one. The guest later gets it back in
  // joined.first.
  MeetMessage reg = MeetMake(kMeetRegister, "");
  reg.first = AddressOf(host);
  const MeetMessage room = Ask(host, server.port, reg);
  ASSERT_EQ(room.status, kMeetWaiting);
  const std::string code = MeetCodeText(room.code);
  MeetMessage poll = MeetMake(kMeetPoll, code);
  // The poll carries the room's nonce and comes from the host's socket, which is how the host
  // proves its address before anyone joins.
  poll.nonce = room.nonce;
  Ask(host, server.port, poll);

  MeetMessage join = MeetMake(kMeetJoin, code);
  join.first = AddressOf(guest);
  const MeetMessage joined = Ask(guest, server.port, join);
  ASSERT_EQ(joined.status, kMeetJoined);
  EXPECT_EQ(joined.first, AddressOf(host));
  // The guest reuses the host's poll, nonce included. This works because the join answer carries
  // the room's nonce, as the in-process tests check.
  Ask(guest, server.port, poll);
  const MeetMessage seen = Ask(host, server.port, poll);
  ASSERT_EQ(seen.status, kMeetJoined);
  EXPECT_EQ(seen.first, AddressOf(guest));
  // Once two members are in, a join from a third socket is answered with full.
  EXPECT_EQ(Ask(third, server.port, join).status, kMeetFull);

  // The third's datagram goes nowhere; the host's, sent after it, is the
  // first the guest gets, from the meeting point.
  SendTo(third, server.port, Bytes{9, 9, 9});
  // Had the third's datagram been relayed, the guest would receive 9, 9, 9 first and the next
  // check would fail.
  SendTo(host, server.port, Bytes{1, 2, 3});
  MeetAddress from{};
  EXPECT_EQ(Receive(guest, &from), (Bytes{1, 2, 3}));
  // Relayed datagrams come from the server's port, not the sender's, so each member only ever sees
  // the meeting point.
  EXPECT_EQ(from, (MeetAddress{kLoopback, server.port}));
  SendTo(guest, server.port, Bytes{4, 5});
  EXPECT_EQ(Receive(host), (Bytes{4, 5}));

  MeetMessage leave = MeetMake(kMeetLeave, code);
  leave.nonce = room.nonce;
  EXPECT_EQ(Ask(host, server.port, leave).status, kMeetClosed);
  // Checks that the closing line has reached the log before the child is stopped.
  EXPECT_TRUE(MeetChildLogShows(&server, "closed: the host left")) << server.seen;
  EXPECT_EQ(MeetChildStop(&server), 0);
  // Each event the test caused must appear as "room CODE" plus its phrase: the opening, the join,
  // the refused third, both proved, the relaying and the close.
  for (const char* event : {" opened by ", " joined by ", " refused ", " ready: ",
                                   " relaying between ", " closed: the host left"}) {
    EXPECT_NE(server.seen.find("room " + code + std::string(event)), std::string::npos) << event << "\n"
                                                                           << server.seen;
  }
  close(host);
  close(guest);
  close(third);
}

}  // namespace
