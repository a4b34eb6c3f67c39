// Opening and closing the sound device.
#include "platform/sound.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

// The primary buffer's flags: primary, with pan and volume control.
constexpr uint32_t kPrimaryFlags =
    plat::kBufferPrimary | plat::kBufferCtrlPan | plat::kBufferCtrlVolume;  // 0xC1

}  // namespace

// Steps run in order: device, priority level, primary buffer, format. A failure returns with the
// earlier objects still held, and DSReleaseAll, called from GameExit, releases them.
bool DS_Init(plat::Window* hWnd, int sampleRate, int bitsPerSample, int channels) {
  if (plat::SoundDevice::Create(&lpDS) != plat::kOk) {
    DebugTrace("DIRECTSOUNDCREATE_ERR!");
    return false;
  }
  if (lpDS->SetCooperativeLevel(hWnd, plat::kCooperativePriority) != plat::kOk) {
    DebugTrace("SETCOOPERATIVELEVEL_ERR!");
    return false;
  }
  plat::SoundBufferDesc desc{36, kPrimaryFlags, 0, nullptr};
  if (lpDS->CreateSoundBuffer(desc, &lpDSPrimary) != plat::kOk) {
    DebugTrace("CREATESOUNDBUFFER_ERR!");
    return false;
  }
  plat::PcmFormat format{};
  format.formatTag = 1;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = static_cast<uint32_t>(sampleRate);
  format.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
  // GameInit's values of 22050 Hz, 8 bits and 1 channel give a blockAlign of 1 and 22050 bytes a
  // second.
  format.blockAlign = static_cast<uint16_t>(bitsPerSample / 8 * channels);
  format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
  lpDSPrimary->SetFormat(format);  // a refused format still leaves a working device
  return true;
}

void DSReleaseAll() {
  // Every object is made from the device, so without one there is nothing to release.
  if (!lpDS) return;
  // Groups go first, then the primary buffer, and the device last.
  for (BufferGroup& group : sndGroups) DSReleaseBufferGroup(group);
  if (lpDSPrimary) {
    lpDSPrimary->Release();
    lpDSPrimary = nullptr;
  }
  lpDS->Release();
  lpDS = nullptr;
}
