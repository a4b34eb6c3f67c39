// Buffer groups over the generated sounds: round-robin voices, volumes,
// failures and their messages, release after partial or failed creation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "hosts/headless/sound_log.h"
#include "platform/sound.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

using Lines = std::vector<std::string>;

// Group state lives in globals (sndGroups, lpDS, lpDSPrimary), so each test starts and ends by
// releasing everything and zeroing the groups.
class SoundGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test that fails part way can leave buffers open, and the next test must not inherit them.
    DSReleaseAll();  // whatever an earlier test left open
    Reset();
  }
  void TearDown() override {
    DSReleaseAll();
    Reset();
  }
  static void Reset() {
    plat::faults = plat::Faults{};
    HeadlessSetAudioOutput(true);
    std::memset(sndGroups, 0, sizeof sndGroups);
    // Traces and recorded plays are drained so each test compares only its own.
    TraceTakeNew();
    HeadlessTakeSoundPlays();
  }
  // Start-up's two sound steps.
  static bool StartSound(const SoundEntry* table = soundTable) {
    // The && skips group creation whenever the device does not start.
    return DS_Init(nullptr, 22050, 8, 1) && DSCreateBufferGroup(sndGroups, table) != 0;
  }
};

TEST_F(SoundGroups, StartUpMakesNineGroupsOnSharedSamples) {
  ASSERT_TRUE(StartSound());
  ASSERT_NE(lpDS, nullptr);
  ASSERT_NE(lpDSPrimary, nullptr);
  EXPECT_EQ(lpDS->OutputRate(), 22050);
  EXPECT_EQ(lpDS->OutputChannels(), 1);
  // A successful start-up writes no trace at all.
  EXPECT_EQ(TraceTakeNew(), Lines{});
  for (int g = 0; g < 9; ++g) {
    SCOPED_TRACE(g);
    ASSERT_EQ(sndGroups[g].count, soundTable[g].voices);
    EXPECT_STREQ(sndGroups[g].name, soundTable[g].fileName);
    EXPECT_EQ(sndGroups[g].next, 0);
    // Every voice after the first shares voice 0's samples rather than holding its own copy.
    for (int v = 1; v < sndGroups[g].count; ++v)
      EXPECT_EQ(sndGroups[g].voices[v]->Samples(), sndGroups[g].voices[0]->Samples());
  }
}

TEST_F(SoundGroups, CursorVoicesAtMinus500AndOthersUntouched) {
  ASSERT_TRUE(StartSound());
  for (int g = 0; g < 9; ++g) {
    for (int v = 0; v < sndGroups[g].count; ++v) {
      SCOPED_TRACE(std::string(soundGroupNames[g]) + ":" + std::to_string(v));
      const plat::SoundBuffer* voice = sndGroups[g].voices[v];
      // Only group 0's voices get a volume call, one each at -500, and every other voice keeps 0
      // without ever being set.
      EXPECT_EQ(voice->VolumeCalls(), g == 0 ? 1 : 0);
      EXPECT_EQ(voice->Volume(), g == 0 ? -500 : 0);
    }
  }
}

TEST_F(SoundGroups, ThreePlaysOfTwoVoicesUse0Then1Then0FromItsStart) {
  ASSERT_TRUE(StartSound());
  plat::SoundBuffer* first = sndHit.voices[0];
  DSPlayBufferGroup(sndHit, 0);
  std::vector<int16_t> mix(200);
  plat::MixInto(mix.data(), 200);
  // Mixing 200 frames moves the playing voice 200 frames on.
  EXPECT_EQ(first->PositionFrames(), 200u);
  DSPlayBufferGroup(sndHit, 0);
  DSPlayBufferGroup(sndHit, 0);
  EXPECT_EQ(HeadlessTakeSoundPlays(), (Lines{"sndHit:0", "sndHit:1", "sndHit:0"}));
  EXPECT_TRUE(first->IsPlaying());
  // The third play wraps back to voice 0 while it still plays and restarts it at frame 0, leaving
  // next at 1.
  EXPECT_EQ(first->PositionFrames(), 0u);
  EXPECT_EQ(sndHit.next, 1);

  DSPlayBufferGroup(sndCountdown, 0);
  DSPlayBufferGroup(sndCountdown, 0);
  // sndCountdown plays voice 0 both times, as a group of one voice does.
  EXPECT_EQ(HeadlessTakeSoundPlays(), (Lines{"sndCountdown:0", "sndCountdown:0"}));
}

TEST_F(SoundGroups, VolumesAreClamped) {
  ASSERT_TRUE(StartSound());
  const struct {
    int asked, set;
  } cases[] = {{-20000, -10000}, {-10001, -10000}, {-10000, -10000}, {-500, -500},
               {0, 0},           {1, 0},           {300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(DSSetBufferGroupVolume(sndOK, 1, c.asked), c.set);
    EXPECT_EQ(sndOK.voices[1]->Volume(), c.set);
  }
}

TEST_F(SoundGroups, MissingFileGivesBothMessagesAndStopsTheGroups) {
  SoundEntry table[9];
  std::memcpy(table, soundTable, sizeof table);
  // Only group 4's file is made absent, so groups 0 to 3 are built before the failure.
  table[4].fileName = "wave\\無い.wav";
  EXPECT_FALSE(StartSound(table));
  EXPECT_EQ(TraceTakeNew(),
            (Lines{"wave\\無い.wav読み込み失敗！", "DSCreateBufferGropeFromFile失敗！"}));
  EXPECT_EQ(sndGroups[3].count, 2);
  // Creation stops at the failing group, so groups 5 to 8 never get voices.
  for (int g = 5; g < 9; ++g) EXPECT_EQ(sndGroups[g].voices, nullptr);
}

TEST_F(SoundGroups, BufferFailuresGiveTheirMessages) {
  const struct {
    int failAt;
    const char* message;
  } cases[] = {{1, "wave\\カーソル移動.wav生成失敗！"},
               {2, "wave\\カーソル移動.wavのメモリ共用バッファの生成失敗！"},
               {4, "wave\\打球音.wavのメモリ共用バッファの生成失敗！"}};
  // The three cases fail the first buffer of the cursor sound, its shared duplicate, and the hit
  // sound's duplicate. Each gives its own message before the group-level one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt);
    // The fixture resets only around the whole test, so each case resets and releases for itself.
    Reset();
    plat::faults.soundBufferAt = c.failAt;
    EXPECT_FALSE(StartSound());
    EXPECT_EQ(TraceTakeNew(), (Lines{c.message, "DSCreateBufferGropeFromFile失敗！"}));
    DSReleaseAll();
  }
}

TEST_F(SoundGroups, GroupFailedPartWayReleasesCleanly) {
  plat::faults.soundBufferAt = 4;  // sndHit's duplicate
  ASSERT_FALSE(StartSound());
  // The failed group reports count 0 although its voice array and voice 0 were made.
  ASSERT_EQ(sndHit.count, 0);
  ASSERT_NE(sndHit.voices, nullptr);
  ASSERT_NE(sndHit.voices[0], nullptr);
  const plat::SoundCallCounts before = plat::soundCalls;
  DSReleaseAll();
  // sndCursor's two voices, sndHit's voice 0, the primary, then the device.
  EXPECT_EQ(plat::soundCalls.bufferReleases - before.bufferReleases, 4);
  EXPECT_EQ(plat::soundCalls.deviceReleases - before.deviceReleases, 1);
  EXPECT_EQ(sndHit.voices, nullptr);
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(lpDSPrimary, nullptr);
  EXPECT_EQ(plat::CurrentSoundDevice(), nullptr);
}

TEST_F(SoundGroups, ReleaseAllAfterFailedDeviceCallsNothing) {
  plat::faults.soundDevice = true;
  EXPECT_FALSE(DS_Init(nullptr, 22050, 8, 1));
  EXPECT_EQ(TraceTakeNew(), Lines{"DIRECTSOUNDCREATE_ERR!"});
  EXPECT_EQ(lpDS, nullptr);
  const plat::SoundCallCounts before = plat::soundCalls;
  DSReleaseAll();
  // After a failed device start, releasing makes no buffer or device release calls.
  EXPECT_EQ(plat::soundCalls.bufferReleases, before.bufferReleases);
  EXPECT_EQ(plat::soundCalls.deviceReleases, before.deviceReleases);
}

TEST_F(SoundGroups, WithoutDeviceEverythingSucceedsQuietly) {
  // No DS_Init has run, so creation reports success but leaves every voice null.
  EXPECT_EQ(DSCreateBufferGroup(sndGroups, soundTable), 1);
  EXPECT_EQ(sndGroups[0].voices, nullptr);
  EXPECT_EQ(DSSetBufferGroupVolume(sndCursor, 0, -500), 0);
  DSPlayBufferGroup(sndCursor, 0);
  EXPECT_EQ(HeadlessTakeSoundPlays(), Lines{});
}

TEST_F(SoundGroups, NoAudioOutputStillRunsAndSaysWhy) {
  HeadlessSetAudioOutput(false);
  // Start-up succeeds without audio output and says why in a single trace.
  ASSERT_TRUE(StartSound());
  const Lines traces = TraceTakeNew();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_NE(traces[0].find("no sound output"), std::string::npos);
  EXPECT_FALSE(lpDS->OutputOpen());
  DSPlayBufferGroup(sndOK, 0);
  // Plays are still recorded while the device's output is closed.
  EXPECT_EQ(HeadlessTakeSoundPlays(), Lines{"sndOK:0"});
}

TEST_F(SoundGroups, RefusedLockLeavesTheBufferSilent) {
  plat::faults.soundLock = true;
  ASSERT_TRUE(StartSound());
  DSPlayBufferGroup(sndCountdown, 0);
  std::vector<int16_t> mix(2205);
  // 2205 frames is a tenth of a second at 22050 Hz, and with the lock refused every mixed sample
  // stays 0.
  plat::MixInto(mix.data(), 2205);
  for (int16_t s : mix) ASSERT_EQ(s, 0);
}

TEST_F(SoundGroups, LongFileNameIsCutToTheMessageBuffer) {
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  const std::string name = "wave\\" + std::string(300, 'a') + ".wav";
  // The 309-byte name fails to load, and its trace is the name cut to 255 characters, with none of
  // the message text that would follow it.
  EXPECT_FALSE(DSCreateBufferGropeFromFile(sndOK, name.c_str(), 2, 0));
  const Lines traces = TraceTakeNew();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], name.substr(0, 255));
}

}  // namespace
