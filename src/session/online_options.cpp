// The command-line options of online play, the same on both executables.
#include <cstdlib>
#include <cstring>

#include "session/online.h"

namespace {

// Accepts only a whole base-10 number within [min, max]: an empty text fails, and so does trailing
// text, since `end` must reach the terminator (e.g. "12x" stops at 'x'). A minus sign parses but
// fails any minimum of 0 or 1, and strtol's overflow value falls outside every max used here.
bool Number(const char* text, long min, long max, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end || v < min || v > max) return false;
  *out = v;
  return true;
}

// Lets --host tell an optional port from the next option: in "--host --delay 2" the port stays at
// its default, while "--host -5" takes "-5" as the port and then fails.
bool IsOptionName(const char* text) { return text && text[0] == '-' && text[1] == '-'; }

}  // namespace

const char kOnlineUsage[] =
    "  --host [PORT]            wait for one guest to play online (port %u by default)\n"
    "  --join ADDRESS[:PORT]    play online with the host at ADDRESS\n"
    "  --delay N                frames of input delay online (0-8, default 0)\n"
    "  --net-delay MS --net-jitter MS --net-loss PERCENT --net-dup PERCENT\n"
    "  --net-reorder PERCENT --net-seed N\n"
    "                           condition what this machine sends (tests, measurements)\n";

// --host is handled first because its value is optional; every option in kNumeric must have one.
int OnlineParseOption(int argc, char** argv, int* i, OnlineOptions* o, std::string* error) {
  const char* name = argv[*i];
  const char* value = *i + 1 < argc ? argv[*i + 1] : nullptr;
  long n = 0;
  if (std::strcmp(name, "--host") == 0) {
    o->role = kOnlineHost;
    if (value && !IsOptionName(value)) {
      ++*i;
      if (!Number(value, 1, 65535, &n)) {
        *error = std::string("bad port for --host: ") + value;
        return -1;
      }
      o->port = static_cast<uint16_t>(n);
    }
    return 1;
  }
  struct Numeric {
    const char* name;
    long max;
  };
  // A max of 0 marks options whose value is not a number: --join and --net-version return before
  // the range check, so their 0 is never used.
  static const Numeric kNumeric[] = {{"--join", 0},         {"--delay", 8},
                                     {"--net-delay", 5000}, {"--net-jitter", 5000},
                                     {"--net-loss", 100},   {"--net-dup", 100},
                                     {"--net-reorder", 100}, {"--net-seed", 2000000000},
                                     {"--net-version", 0},   {"--net-cut", 2000000000},
                                     {"--net-desync", 2000000000}, {"--net-raise-ack", 2000000000},
                                     {"--net-raise-ack-ms", 2000000000}};
  const Numeric* which = nullptr;
  for (const Numeric& k : kNumeric) {
    if (std::strcmp(name, k.name) == 0) which = &k;
  }
  if (!which) return 0;
  // Only the end of argv gives no value. Unlike --host, a following "--name" is taken as the
  // value, so "--delay --host" fails as a bad value for --delay.
  if (!value) {
    *error = std::string(name) + " needs a value";
    return -1;
  }
  // The value is used up before it is checked, so *i has already moved on when -1 is returned.
  ++*i;
  if (std::strcmp(name, "--join") == 0) {
    o->role = kOnlineGuest;
    std::string why;
    if (!NetSplitAddress(value, &o->address, &o->port, &why)) {
      *error = std::string("bad address for --join: ") + value + ": " + why +
               " (ADDRESS, ADDRESS:PORT or [ADDRESS]:PORT)";
      return -1;
    }
    return 1;
  }
  if (std::strcmp(name, "--net-version") == 0) {
    o->version = value;
    return 1;
  }
  if (!Number(value, 0, which->max, &n)) {
    *error = std::string("bad value for ") + name + ": " + value;
    return -1;
  }
  // Every max is at most 2000000000 and the minimum is 0, so the value fits in uint32_t and in
  // each field it is stored in.
  const uint32_t v = static_cast<uint32_t>(n);
  if (std::strcmp(name, "--delay") == 0) o->delay = static_cast<int32_t>(v);
  if (std::strcmp(name, "--net-delay") == 0) o->conditions.delayMs = v;
  if (std::strcmp(name, "--net-jitter") == 0) o->conditions.jitterMs = v;
  if (std::strcmp(name, "--net-loss") == 0) o->conditions.lossPercent = v;
  if (std::strcmp(name, "--net-dup") == 0) o->conditions.duplicatePercent = v;
  if (std::strcmp(name, "--net-reorder") == 0) o->conditions.reorderPercent = v;
  if (std::strcmp(name, "--net-seed") == 0) o->conditionSeed = v;
  if (std::strcmp(name, "--net-cut") == 0) o->cutAtFrame = v;
  if (std::strcmp(name, "--net-desync") == 0) o->desyncAtFrame = v;
  if (std::strcmp(name, "--net-raise-ack") == 0) o->raiseAckFrom = v;
  if (std::strcmp(name, "--net-raise-ack-ms") == 0) o->raiseAckMs = v;
  return 1;
}
