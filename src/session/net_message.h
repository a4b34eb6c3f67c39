// The online session's messages on the wire: what each holds, how it is
// written, and the strict reader that every received packet goes through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bumped whenever a message's layout or meaning changes. 2: every datagram
// carries ENet's CRC32, which a machine speaking 1 cannot read.
constexpr uint16_t kNetProtocolVersion = 2;
constexpr uint16_t kNetDefaultPort = 7385;

// Channels: control messages reliably and in order, inputs unreliably.
constexpr int kNetChannelControl = 0;
constexpr int kNetChannelInput = 1;
constexpr int kNetChannelCount = 2;

// Limits the reader enforces; nothing longer is ever accepted.
constexpr size_t kNetMaxVersionLength = 32;
constexpr size_t kNetMaxInputsPerPacket = 64;
constexpr size_t kNetMaxStateBytes = 256 * 1024;
constexpr size_t kNetMaxPacketBytes = kNetMaxStateBytes + 64;

// A pad on the wire: direction bits 0-3 (left, right, up, down), buttons 4-5.
// Other bits mean nothing and are masked off on reading.
constexpr uint8_t kNetPadBits = 0x3F;

enum NetMessageType : uint8_t {
  kNetHello = 1,     // protocol and game version, sent by both on connecting
  kNetStart = 2,     // host to guest: seed and the saved state of frame 0
  kNetInput = 3,     // pads of a run of frames, with the sender's acknowledgement
  kNetChecksum = 4,  // checksum of a confirmed frame
  kNetGoodbye = 5,   // leaving, or ending the session on a desync
  kNetRefuse = 6,    // the host turns a guest away
};

enum NetGoodbyeReason : uint8_t { kGoodbyeLeaving = 0, kGoodbyeDesync = 1 };
enum NetRefuseReason : uint8_t { kRefuseVersion = 1, kRefuseBusy = 2 };

struct NetMessage {
  NetMessageType type;
  // Hello and refuse.
  uint16_t protocol;
  std::string version;
  uint8_t reason;  // refuse and goodbye
  // Start.
  uint32_t seed;
  std::vector<uint8_t> state;
  // Input: the sender has all of our frames below `ack`; it is running frame
  // `frame`; `pads` holds its pads from `first` on.
  uint32_t ack;
  uint32_t frame;  // also the frame of a checksum or a goodbye
  uint32_t first;
  int8_t advantage;  // how many frames the sender sees itself ahead of us
  std::vector<uint8_t> pads;
  uint64_t checksum;
};

enum NetReadResult { kNetReadOk, kNetReadMalformed, kNetReadOversized };

// Reads one packet. Anything but a well-formed message of a known type, with
// every length agreeing with the packet's size, is refused.
NetReadResult NetMessageRead(const uint8_t* data, size_t size, NetMessage* out);

std::vector<uint8_t> NetWriteHello(uint16_t protocol, const std::string& version);
std::vector<uint8_t> NetWriteRefuse(NetRefuseReason reason, uint16_t protocol,
                                    const std::string& version);
std::vector<uint8_t> NetWriteStart(uint32_t seed, const std::vector<uint8_t>& state);
std::vector<uint8_t> NetWriteInput(uint32_t ack, uint32_t frame, uint32_t first, int8_t advantage,
                                   const uint8_t* pads, size_t count);
std::vector<uint8_t> NetWriteChecksum(uint32_t frame, uint64_t checksum);
std::vector<uint8_t> NetWriteGoodbye(NetGoodbyeReason reason, uint32_t frame);
