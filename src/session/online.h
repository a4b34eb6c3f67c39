// Online play: two machines, one match. Each machine runs every frame at once
// with its own pad and a prediction of the other's, and when the other's real
// input arrives and differs, loads the state of that frame and runs again up to
// the present (rollback.cpp). online.cpp starts and ends the session and reads
// what arrives; the notice of a departure is in online_notice.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "session/net_conditioner.h"
#include "session/net_link.h"
#include "shell/frame_input.h"
#include "session/net_message.h"
#include "session/pad_log.h"

enum OnlineRole : int32_t { kOnlineOff = 0, kOnlineHost = 1, kOnlineGuest = 2 };
enum OnlinePhase : int32_t {
  kOnlineWaiting = 0,  // host: for a guest; guest: for the host's start
  kOnlinePlaying = 1,
  kOnlineEnding = 2,   // the other has gone: run out the frames it sent, then stop
};

struct OnlineOptions {
  OnlineRole role = kOnlineOff;
  std::string address;  // the guest's host
  uint16_t port = kNetDefaultPort;
  int32_t delay = 0;    // frames of input delay
  NetConditions conditions;
  uint64_t conditionSeed = 1;
  std::string version;  // the game version said in the hello ("" for our own)
  int64_t cutAtFrame = -1;  // tests: from this frame on nothing we send leaves
  int64_t desyncAtFrame = -1;  // tests: the checksum we send for this frame is wrong
  // Tests: from this frame on, for `raiseAckMs` of real time (0: for good),
  // the acks we send claim kRaisedAck frames more than we have, as a
  // rewritten packet would; for kRaisedAckDeafMs from the start the other's
  // pads are lost on their way to us, so the frames between our real and our
  // claimed ack can only come again if the other believes our later acks.
  int64_t raiseAckFrom = -1;
  int64_t raiseAckMs = 300;
  bool showWaiting = false;  // draw what the session waits for (the real game)
};

// Frames a machine may run on a predicted remote pad before it waits.
constexpr uint32_t kMaxPredictedFrames = 8;
// Saved states kept for going back: the predicted frames and the present.
constexpr uint32_t kRollbackRing = 16;
// Confirmed frames between two checksum exchanges.
constexpr uint32_t kChecksumInterval = 85;
// A sound that only a corrected run makes is still heard up to this age.
constexpr uint32_t kLateSoundFrames = 3;
// Real-time limits. Silence means nothing that moves the session on: packets
// that repeat what we know or that we cannot place do not count.
constexpr uint32_t kJoinTimeoutMs = 10000;
constexpr uint32_t kSilenceTimeoutMs = 3000;
// While waiting, our pads go out again at most this often (real time): about
// once a frame, whatever the host's tick rate.
constexpr uint32_t kResendMs = 10;
// The connection cannot keep up when kSlowSeconds seconds of real time in a
// row each ran fewer than kSlowFrames frames (of 85) and waited for the
// other's pads on more ticks than it ran frames: a machine that is only slow
// itself (a loaded processor) waits little and is not blamed on the link. It
// keeps up again after a second of at least kKeepingUpFrames frames, or of
// waits on at most a quarter as many ticks as frames ran.
constexpr uint32_t kSlowCheckMs = 1000;
constexpr uint32_t kSlowFrames = 60;
constexpr uint32_t kSlowSeconds = 2;
constexpr uint32_t kKeepingUpFrames = 75;
// How far the tests' rewritten acks overstate, and how long the pads sent
// meanwhile are lost.
constexpr uint32_t kRaisedAck = 8;
constexpr uint32_t kRaisedAckDeafMs = 300;
// The clock the round timer reads online: frames times the frame's 11 ms.
constexpr int32_t kOnlineFrameMs = 11;

constexpr uint32_t kTickMicroBins = 4096;

struct OnlineCounters {
  uint32_t malformed;
  uint32_t oversized;
  uint32_t wrongAddress;
  uint32_t outOfWindow;
  uint32_t refusedPeers;
  uint32_t rollbacks;
  uint32_t rolledFrames;
  uint32_t longestRollback;
  uint32_t rollbackLengths[kRollbackRing + 1];  // how many rollbacks went back n frames
  uint32_t waits;          // frames waited for the other's input
  uint32_t driftWaits;     // frames waited because this machine ran ahead
  int32_t largestDrift;    // frames ahead of the other (smoothed), largest seen
  // Processor time of each tick that ran a frame, going back included, by
  // microsecond (the last bin holds every longer one), and the longest.
  uint32_t tickMicros[kTickMicroBins];
  uint32_t longestTickMicros;
  uint32_t ticksTimed;
  uint32_t acksRefused;    // acks of frames we never sent
  uint32_t slowSpells;     // times the connection could not keep up
};

// One saved frame: the game state at its start and what the session needs to
// run it again the same way.
struct OnlineSavedFrame {
  std::vector<uint8_t> state;
  uint32_t frame;
};

struct OnlineSession {
  OnlineOptions opt;
  OnlinePhase phase;
  NetLink link;
  int32_t peer;             // link slot of the other machine, -1 before it is known
  std::string peerAddress;
  uint32_t startedRealMs;
  uint32_t lastHeardRealMs;
  uint32_t seed;
  // Frames: `frame` is the next to run; frames below `confirmed` ran with both
  // real pads; the pads are bits as on the wire (kNetPadBits).
  uint32_t frame;
  uint32_t confirmed;
  // Pads by frame. Only frames not yet confirmed (and ours not yet
  // acknowledged) are held: a long session's memory stays flat.
  PadLog local;        // our pad by frame, decided `delay` frames ahead
  PadLog remote;       // the other's pad by frame, as far as it came
  PadLog usedRemote;   // what each run frame took for the other's pad
  uint32_t sentEnd;    // our frames below this have gone out in a packet
  uint32_t remoteAcked;     // the other has our frames below this, by its newest packet
  uint32_t lastSentRealMs;  // when our pads last went out
  // The second of real time being counted: its start, frames run, input waits.
  uint32_t paceStartRealMs;
  uint32_t paceFrames;
  uint32_t paceWaits;
  uint32_t slowSeconds;     // seconds in a row that were too slow
  bool slow;                // "The connection is too slow" is on screen
  bool raisedAck;           // tests: the acks are being overstated since...
  uint32_t raisedAckRealMs; // ...this time
  uint32_t remoteFrame;     // the frame the other said it was running
  int32_t remoteAdvantage;  // how far ahead of us the other sees itself
  uint32_t framesSinceDriftWait;
  double driftAverage;      // frames ahead of the other, averaged over about 16 ticks
  uint32_t rollbackFrom;    // earliest frame whose prediction proved wrong; UINT32_MAX none
  bool rerun;               // the frame being run runs again
  uint32_t runFrame;        // the frame being run
  OnlineSavedFrame saved[kRollbackRing];
  FrameInput frameInputs[kRollbackRing];  // what each frame's last run read
  std::vector<std::vector<uint8_t>> playedSounds;  // groups heard, by frame (ring)
  std::vector<std::vector<std::pair<int, int>>> frameSounds;  // last run's plays, by frame (ring)
  std::map<uint32_t, uint32_t> ourChecksums;
  std::map<uint32_t, uint32_t> theirChecksums;
  uint32_t nextChecksumFrame;
  std::string waitingNote;  // the last refusal, shown while the host waits on
  bool peerGone;
  std::string goneReason;
  OnlineCounters counters;
  // Where the runner hears of run and confirmed frames.
  std::function<void(uint32_t frame)> frameRan;
  std::function<void(uint32_t frame)> frameConfirmed;
};

extern OnlineSession online;

// Usage lines of the online options (a printf format taking the default port).
extern const char kOnlineUsage[];
// Reads the online option at argv[*i] (and its value, moving *i on): 1 when it
// was one, 0 when it is some other option, -1 with `error` for a bad value.
int OnlineParseOption(int argc, char** argv, int* i, OnlineOptions* o, std::string* error);

// Opens the link: listens (host) or starts connecting (guest). False, with the
// reason in `error`, when the port or the address cannot be used.
bool OnlineOpen(const OnlineOptions& options, std::string* error);
bool OnlineActive();
// One tick of the session in place of the frame (after the pacing): handshake,
// receiving, going back, running and presenting a new frame or waiting. False
// ends the program through a failure (refused, nobody answered).
bool OnlineFrame();
// Says goodbye, lets the goodbye leave, and closes the link.
void OnlineClose();
// The clock the round timer reads in a session: the frame being run times 11 ms.
int32_t OnlineClock();
// The sounds the last run of a frame made, as (group, voice).
const std::vector<std::pair<int, int>>& OnlineFrameSounds(uint32_t frame);
// A summary of what the session did, for the trace and the measurements.
std::string OnlineSummary();

// online.cpp internals shared with rollback.cpp.
void OnlineSend(int channel, bool reliable, const std::vector<uint8_t>& bytes);
void OnlineSendInputs(bool reliable);
// Reads what arrived, waiting up to `waitMs` for the first event.
bool OnlineReceive(uint32_t waitMs);
void OnlinePeerLeft(const std::string& reason);
// rollback.cpp
void OnlineBeginPlay();
// The sounds of a frame's run: a first run is heard; a run again hears only
// what the earlier runs of the frame did not play, and only while the frame
// is at most kLateSoundFrames older than the newest.
void OnlineSoundsBeginRun(uint32_t frame, bool rerun);
bool OnlineSoundGate(int group);
bool OnlinePlayTick();
// online_notice.cpp: a notice on screen for 2 s, then the title alone.
// The real game's picture while the session waits to start.
bool OnlineWaitingFrame();
// Keeps the state a session starts from: the title it returns to alone.
void OnlineNoticeKeepStart();
void OnlineNoticeStart(const std::string& text);
bool OnlineNoticeActive();
bool OnlineNoticeFrame();
// Over the newest frame, while the connection cannot keep up; nothing otherwise.
void OnlineSlowNoticeDraw();
