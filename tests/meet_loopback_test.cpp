// torvane-meet itself on 127.0.0.1: a host and a guest meet through it over
// real sockets, their datagrams are relayed, a third address's are not, and
// the log says what happened, one line per room event.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "meet_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kDeadlineMs = 5000;

struct Server {
  pid_t pid = -1;
  int log = -1;  // its standard error
  uint16_t port = 0;
  std::string seen;
};

// Reads the server's log until `text` shows, or the deadline passes.
bool LogShows(Server* s, const std::string& text) {
  char buffer[512];
  for (int waited = 0; s->seen.find(text) == std::string::npos; waited += 50) {
    if (waited > kDeadlineMs) return false;
    pollfd p{s->log, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      const ssize_t got = read(s->log, buffer, sizeof buffer);
      if (got <= 0) return false;
      s->seen.append(buffer, static_cast<size_t>(got));
    }
  }
  return true;
}

Server StartServer() {
  Server s;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(pipeFds[1], 2);
    execl(TORVANE_MEET_SERVER, "torvane-meet", "--bind", "127.0.0.1", "--port", "0", nullptr);
    _exit(127);
  }
  close(pipeFds[1]);
  s.log = pipeFds[0];
  if (LogShows(&s, "\n")) {
    const size_t colon = s.seen.rfind(':');
    s.port = static_cast<uint16_t>(std::stoi(s.seen.substr(colon + 1)));
  }
  return s;
}

int Socket() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(kLoopback);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}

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
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, kDeadlineMs) <= 0) return {};
  uint8_t buffer[2048];
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&a), &len);
  if (from) *from = MeetAddress{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
  return got > 0 ? Bytes(buffer, buffer + got) : Bytes{};
}

MeetMessage Ask(int fd, uint16_t port, const MeetMessage& m) {
  SendTo(fd, port, MeetWrite(m));
  const Bytes answer = Receive(fd);
  MeetMessage back{};
  EXPECT_TRUE(MeetRead(answer.data(), answer.size(), &back)) << answer.size() << " bytes";
  return back;
}

TEST(MeetLoopback, AHostAndAGuestMeetAndAreRelayedAndTheLogSaysSo) {
  Server server = StartServer();
  ASSERT_NE(server.port, 0) << "torvane-meet said: " << server.seen;
  const int host = Socket(), guest = Socket(), third = Socket();

  MeetMessage reg = MeetMake(kMeetRegister, "");
  reg.first = AddressOf(host);
  const MeetMessage room = Ask(host, server.port, reg);
  ASSERT_EQ(room.status, kMeetWaiting);
  const std::string code = MeetCodeText(room.code);
  MeetMessage poll = MeetMake(kMeetPoll, code);
  poll.nonce = room.nonce;
  Ask(host, server.port, poll);

  MeetMessage join = MeetMake(kMeetJoin, code);
  join.first = AddressOf(guest);
  const MeetMessage joined = Ask(guest, server.port, join);
  ASSERT_EQ(joined.status, kMeetJoined);
  EXPECT_EQ(joined.first, AddressOf(host));
  Ask(guest, server.port, poll);
  const MeetMessage seen = Ask(host, server.port, poll);
  ASSERT_EQ(seen.status, kMeetJoined);
  EXPECT_EQ(seen.first, AddressOf(guest));
  EXPECT_EQ(Ask(third, server.port, join).status, kMeetFull);

  // The third's datagram goes nowhere; the host's, sent after it, is the
  // first the guest gets, from the meeting point.
  SendTo(third, server.port, Bytes{9, 9, 9});
  SendTo(host, server.port, Bytes{1, 2, 3});
  MeetAddress from{};
  EXPECT_EQ(Receive(guest, &from), (Bytes{1, 2, 3}));
  EXPECT_EQ(from, (MeetAddress{kLoopback, server.port}));
  SendTo(guest, server.port, Bytes{4, 5});
  EXPECT_EQ(Receive(host), (Bytes{4, 5}));

  MeetMessage leave = MeetMake(kMeetLeave, code);
  leave.nonce = room.nonce;
  EXPECT_EQ(Ask(host, server.port, leave).status, kMeetClosed);
  EXPECT_TRUE(LogShows(&server, "closed: the host left")) << server.seen;
  kill(server.pid, SIGTERM);
  int status = -1;
  waitpid(server.pid, &status, 0);
  LogShows(&server, "stopped by signal");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const std::string& event : {" opened by ", " joined by ", " refused ", " ready: ",
                                   " relaying between ", " closed: the host left"}) {
    EXPECT_NE(server.seen.find("room " + code + event), std::string::npos) << event << "\n"
                                                                           << server.seen;
  }
  close(host);
  close(guest);
  close(third);
  close(server.log);
}

}  // namespace
