// The network conditioner for tests and measurements: holds back, loses,
// duplicates and reorders what a machine sends, by the sending machine's own
// millisecond clock. Its dice are seeded, so on the headless virtual clock a
// run conditions the same packets the same way every time.
#pragma once
#include <cstdint>
#include <vector>

struct NetConditions {
  uint32_t delayMs = 0;
  uint32_t jitterMs = 0;          // each packet's delay varies by up to this either way
  uint32_t lossPercent = 0;       // unreliable packets only
  uint32_t duplicatePercent = 0;  // unreliable packets only
  uint32_t reorderPercent = 0;    // unreliable packets held back past later ones
};

struct NetHeldPacket {
  uint32_t dueMs;
  uint64_t order;  // ties on dueMs go out in sending order
  int peer;
  int channel;
  bool reliable;
  std::vector<uint8_t> bytes;
};

struct NetConditioner {
  NetConditions conditions;
  uint64_t dice;
  uint64_t sent;
  uint32_t lastReliableDueMs;
  bool anyReliable;
  std::vector<NetHeldPacket> held;
  // What the conditioner did, for the trace and the measurements.
  uint32_t lost;
  uint32_t duplicated;
  uint32_t reordered;
};

// True when any condition is set: without one, packets go straight out.
bool NetConditionsActive(const NetConditions& conditions);
void NetConditionerStart(NetConditioner* c, const NetConditions& conditions, uint64_t seed);
// Takes a packet sent at `nowMs`. Reliable packets are only delayed, and keep
// their order, since the transport promises that much.
void NetConditionerSend(NetConditioner* c, uint32_t nowMs, int peer, int channel, bool reliable,
                        const std::vector<uint8_t>& bytes);
// The next packet due at `nowMs`, earliest first; false when none is.
bool NetConditionerTakeDue(NetConditioner* c, uint32_t nowMs, NetHeldPacket* out);
