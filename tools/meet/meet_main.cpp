// torvane-meet: the meeting point for online play, a small UDP server that
// hands out room codes, tells two players each other's addresses and relays
// between them when nothing else gets through. None of the game is linked in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "meet_server.h"

namespace {

// Set by the signal handler and read by the serve loop between passes; main also prints it as the
// signal's number.
volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int signal) { stopSignal = signal; }

// Both the longest wait in poll and the spacing of MeetServerTick calls, so rooms still time out
// while no datagram arrives.
constexpr uint32_t kTickMs = 1000;
constexpr uint32_t kSummaryMs = 60000;
// Serve counts any datagram longer than this as not relayed, without passing it on.
constexpr size_t kReceiveBytes = 2048;

const char kUsage[] =
    "usage: torvane-meet [--port PORT] [--bind ADDRESS] [--max-rooms N] [--idle SECONDS]\n"
    "\n"
    "The meeting point for Torvane's online play. A host registers a room and\n"
    "gets a code of six letters (from ACDEFGHJKLMNPQRTUVWXY: no B, I, O, S or Z);\n"
    "a guest joins with the code. The meeting point tells each the other's\n"
    "public address (as it sees it) and the private address the other reported;\n"
    "the two then punch through their NATs. When they cannot reach each other\n"
    "directly, it relays their datagrams.\n"
    "\n"
    "  --port PORT     UDP port to listen on (default 7386; 0 picks a free one)\n"
    "  --bind ADDRESS  IPv4 address to listen on (default all)\n"
    "  --max-rooms N   rooms open at once, in total (default 4096)\n"
    "  --idle SECONDS  a room nobody speaks in for this long closes (default 60)\n"
    "  -h, --help      this text\n"
    "\n"
    "Safe to run on a public address:\n"
    "  - Every message is 32 bytes and every answer is one 32-byte message, so\n"
    "    no sender gets more bytes than it sent until a room is joined.\n"
    "  - It relays only between the two members of a room, only once both have\n"
    "    proved their addresses (by sending back the room's secret, which only\n"
    "    reaches the real address), and never to or from a third address.\n"
    "  - Relayed datagrams are at most 1500 bytes, 500 a second per member.\n"
    "  - Per source address: 20 messages a second, 4 open rooms, 10 joins that\n"
    "    name no room a minute (guessing codes); in total: 5000 messages a\n"
    "    second, the room limit, 50 new rooms a second, 100 wrong codes a second,\n"
    "    16384 source addresses tracked.\n"
    "    Past a limit a message is dropped or answered \"busy\".\n"
    "  - A room whose host does not prove its address within 10 s, or in which\n"
    "    nobody speaks for the idle time, closes; so does a guest's place.\n"
    "  - Malformed messages are dropped; nothing that arrives is trusted.\n"
    "  - Standard error gets one line per room event (opened, joined, refused,\n"
    "    ready, relaying, closed) and a line a minute of dropped datagrams.\n"
    "\n"
    "Exit status: 0 after SIGINT or SIGTERM, 1 when it cannot listen or the\n"
    "options are wrong.\n";

// Milliseconds from a monotonic clock, cut to 32 bits, so the value wraps about every 49.7 days;
// the time checks subtract two readings as unsigned values, which stays right across a wrap for
// spans shorter than that.
uint32_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// Repeats getrandom until one call fills all 8 bytes, so a short or failed call never yields a
// partly filled value.
uint64_t KernelRandom() {
  uint64_t v = 0;
  while (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) {
  }
  return v;
}

// Accepts only a whole decimal number in [min, max]: empty text, trailing characters ("12x") or an
// out-of-range value ("70000" for a port) return false and leave *out unchanged.
bool Number(const char* text, long min, long max, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end || v < min || v > max) return false;
  *out = v;
  return true;
}

struct Options {
  long port = kMeetDefaultPort;
  std::string bind = "0.0.0.0";
  MeetLimits limits;
};

// 1: run, 0: --help said, -1: bad options.
int ParseOptions(int argc, char** argv, Options* o) {
  // Each option takes the next argument as its value, and the ++i at the end skips it; "-h"
  // returns at once even after other options, and "--idle 60" is stored as 60000 ms; --bind is
  // checked later, by OpenSocket.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "-h" || name == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    bool ok = value != nullptr;
    if (name == "--port") ok = ok && Number(value, 0, 65535, &o->port);
    else if (name == "--bind") ok = ok && (o->bind = value, true);
    else if (name == "--max-rooms") ok = ok && Number(value, 1, 1000000, &n) && (o->limits.maxRooms = n, true);
    else if (name == "--idle") ok = ok && Number(value, 1, 86400, &n) && (o->limits.idleMs = n * 1000, true);
    else {
      std::fprintf(stderr, "torvane-meet: unknown option %s\n%s", name.c_str(), kUsage);
      return -1;
    }
    if (!ok) {
      std::fprintf(stderr, "torvane-meet: bad or missing value for %s\n", name.c_str());
      return -1;
    }
    ++i;
  }
  return 1;
}

// Binds a UDP socket, or returns -1 after a message when the address is not IPv4 or the bind
// fails; with port 0 the kernel picks one, and getsockname reads it back so the log shows the real
// port.
int OpenSocket(const Options& o) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(o.port));
  if (inet_pton(AF_INET, o.bind.c_str(), &a.sin_addr) != 1) {
    std::fprintf(stderr, "torvane-meet: --bind wants an IPv4 address, not %s\n", o.bind.c_str());
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    std::fprintf(stderr, "torvane-meet: cannot listen on %s:%ld: %s\n", o.bind.c_str(), o.port,
                 std::strerror(errno));
    if (fd >= 0) close(fd);
    return -1;
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::fprintf(stderr, "torvane-meet: listening on %s:%u\n", o.bind.c_str(), ntohs(a.sin_port));
  return fd;
}

// Sends one queued answer or relayed datagram, converting the host-order address fields to network
// order.
void Send(int fd, const MeetSend& m) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(m.to.ip);
  a.sin_port = htons(m.to.port);
  sendto(fd, m.bytes.data(), m.bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

// Prints and clears the event lines that the server functions queued, so each line is printed
// once.
void FlushEvents(MeetServer* s) {
  for (const std::string& line : s->events) std::fprintf(stderr, "torvane-meet: %s\n", line.c_str());
  s->events.clear();
}

// Logs how much the five drop counters grew since the previous line, then records the current
// counters in *last; when none changed, it neither logs nor updates.
void Summary(const MeetServer& s, MeetCounters* last) {
  const MeetCounters& c = s.counters;
  if (c.malformed == last->malformed && c.strays == last->strays && c.limited == last->limited &&
      c.relayDropped == last->relayDropped && c.busy == last->busy) {
    return;
  }
  std::fprintf(stderr,
               "torvane-meet: %zu rooms open; dropped since the last line: %llu malformed, "
               "%llu from no member, %llu over a limit, %llu not relayed; %llu answered busy\n",
               s.rooms.size(), static_cast<unsigned long long>(c.malformed - last->malformed),
               static_cast<unsigned long long>(c.strays - last->strays),
               static_cast<unsigned long long>(c.limited - last->limited),
               static_cast<unsigned long long>(c.relayDropped - last->relayDropped),
               static_cast<unsigned long long>(c.busy - last->busy));
  *last = c;
}

void Serve(int fd, MeetServer* s) {
  uint8_t buffer[kReceiveBytes];
  std::vector<MeetSend> out;
  uint32_t lastTick = NowMs(), lastSummary = lastTick;
  MeetCounters logged{};
  while (!stopSignal) {
    pollfd p{fd, POLLIN, 0};
    // Its result is not needed: the non-blocking receives below find out whether anything arrived.
    poll(&p, 1, static_cast<int>(kTickMs));
    // At most 256 datagrams per pass, so a steady flood still leaves time for ticks, the summary
    // and the event lines.
    for (int n = 0; n < 256; ++n) {
      sockaddr_in a{};
      socklen_t len = sizeof a;
      // MSG_TRUNC makes recvfrom return the datagram's full length even when only its first 2048
      // bytes fit, which the check below relies on; once nothing is waiting, MSG_DONTWAIT gives a
      // negative result and ends the pass.
      const ssize_t got = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&a), &len);
      if (got < 0) break;
      // A datagram longer than the buffer was cut: it is bigger than anything
      // relayed, so it goes no further.
      if (static_cast<size_t>(got) > sizeof buffer) {
        ++s->counters.relayDropped;
        continue;
      }
      const MeetAddress from{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
      out.clear();
      MeetServerReceive(s, NowMs(), from, buffer, static_cast<size_t>(got), &out);
      for (const MeetSend& m : out) Send(fd, m);
    }
    const uint32_t now = NowMs();
    if (now - lastTick >= kTickMs) {
      MeetServerTick(s, now);
      lastTick = now;
    }
    if (now - lastSummary >= kSummaryMs) {
      Summary(*s, &logged);
      lastSummary = now;
    }
    FlushEvents(s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const int parsed = ParseOptions(argc, argv, &o);
  if (parsed <= 0) return parsed == 0 ? 0 : 1;
  const int fd = OpenSocket(o);
  if (fd < 0) return 1;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  static MeetServer server;
  // MeetServerStart resets the whole server, so the entropy source must be set after it; from then
  // on MeetNextRandom takes each code and nonce from the kernel instead of the seeded sequence.
  MeetServerStart(&server, o.limits, KernelRandom());
  server.entropy = KernelRandom;
  Serve(fd, &server);
  FlushEvents(&server);
  std::fprintf(stderr, "torvane-meet: stopped by signal %d with %zu rooms open\n",
               static_cast<int>(stopSignal), server.rooms.size());
  close(fd);
  return 0;
}
