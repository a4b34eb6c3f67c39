// The link in the browser: a page cannot send UDP, so online play is refused
// with the reason and every other call has nothing to do. The session code
// above it is the same as on the desktop.
#include <emscripten.h>

#include "session/net_link.h"
#include "session/net_meet.h"
#include "session/net_portmap.h"

namespace {
const char kNoUdp[] = "online play needs the desktop game: a browser cannot send UDP";
}

bool NetLinkListen(NetLink*, uint16_t, int, std::string* error) {
  *error = kNoUdp;
  return false;
}

bool NetLinkConnect(NetLink*, const char*, uint16_t, std::string* error) {
  *error = kNoUdp;
  return false;
}

bool NetLinkDial(NetLink*, const char*, uint16_t, std::string* error) {
  *error = kNoUdp;
  return false;
}

int32_t NetLinkRoundTripMs(const NetLink*, int) { return 0; }

// No meeting point and no router to ask: nothing online gets this far.
bool MeetWanted(OnlineOptions*) { return false; }
bool MeetOpen(const OnlineOptions&, std::string* error) {
  *error = kNoUdp;
  return false;
}
bool MeetActive() { return false; }
bool MeetRelayed() { return false; }
bool MeetTick() { return true; }
bool MeetDialled() { return true; }
bool MeetRedial() { return false; }
void MeetConnected(const std::string&) {}
void MeetClose() {}
void MeetScreenLines(std::string lines[3]) {
  for (int i = 0; i < 3; ++i) lines[i].clear();
}
void PortMapOpen(uint16_t) {}
void PortMapClose() {}

void NetLinkCondition(NetLink*, const NetConditions&, uint64_t) {}
bool NetLinkService(NetLink*, uint32_t, uint32_t, NetEvent* out) {
  out->type = kNetEventNone;
  return false;
}
void NetLinkSend(NetLink*, uint32_t, int, int, bool, const std::vector<uint8_t>&) {}
void NetLinkSendDirect(NetLink*, int, int, bool, const std::vector<uint8_t>&) {}
void NetLinkDisconnect(NetLink*, int) {}
void NetLinkFlush(NetLink*) {}
void NetLinkClose(NetLink* link) { link->host = nullptr; }
NetTraffic NetLinkTrafficOf(const NetLink*) { return NetTraffic{}; }
uint32_t NetLinkRealMs() { return static_cast<uint32_t>(emscripten_get_now()); }

// No address is ever reached from here.
bool NetSplitAddress(const std::string&, std::string*, uint16_t*, std::string* why) {
  if (why) *why = kNoUdp;
  return false;
}
