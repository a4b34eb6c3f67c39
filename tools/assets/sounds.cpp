// The nine sound effects, synthesised: 22050 Hz, 8-bit unsigned, mono PCM.
// Each is built in floating point, cleared of any DC, faded at both ends so it
// starts and stops without a click, and scaled to a peak of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "assets.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<double>;

// Peaks, as fractions of full scale. The mixer adds the voices that play and
// clips the sum, so the loudest moments the game can make must add up to less
// than full scale:
// - in play, a CPU take sounds the hit on both its voices at once, a
//   contestant may fire twice (OK on both voices) and the countdown may beep:
//   2 x 0.20 + 2 x 0.17 + 0.17 = 0.91;
// - the duel opens with two shots, which swell in while what the play left
//   ringing dies away: 0.95 at the loudest;
// - a draw hits both contestants in one frame: 0.40 + 0.40;
// - on the title, two quick cursor blips (played 5 dB down) and the choice's
//   hit: 2 x 0.35 x 0.56 + 0.20.
// A test adds these up from the files themselves.
constexpr double kPeakCursor = 0.35;
constexpr double kPeakHit = 0.20;
constexpr double kPeakOk = 0.17;
constexpr double kPeakShot = 0.30;
constexpr double kPeakCry = 0.40;
constexpr double kPeakCountdown = 0.17;

int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// A small deterministic noise source, so every build writes the same files.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// A state-variable band-pass filter whose centre may move per sample.
struct BandPass {
  double low = 0, band = 0;
  double Step(double in, double centreHz, double q) {
    const double f = 2.0 * std::sin(kPi * std::min(centreHz, kRate / 4.0) / kRate);
    const double high = in - low - band / q;
    band += f * high;
    low += f * band;
    return band;
  }
};

// Raised-cosine fades over the first and last `ms` milliseconds.
void FadeEdges(Wave& w, double inMs, double outMs) {
  const int n = static_cast<int>(w.size());
  const int in = std::min(n, Samples(inMs / 1000.0));
  const int out = std::min(n, Samples(outMs / 1000.0));
  for (int i = 0; i < in; ++i) w[i] *= 0.5 - 0.5 * std::cos(kPi * i / in);
  for (int i = 0; i < out; ++i) w[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / out);
}

// Removes the mean, fades the edges and scales the loudest sample to `peak`.
void Finish(Wave& w, double peak, double inMs, double outMs) {
  double mean = 0;
  for (double v : w) mean += v;
  mean /= static_cast<double>(w.size());
  for (double& v : w) v -= mean;
  FadeEdges(w, inMs, outMs);
  double top = 0;
  for (double v : w) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (double& v : w) v *= peak / top;
}

// Sum of harmonics 1..n with amplitudes 1/k^tilt: a buzzy, voice-like tone.
double Harmonics(double phase, int n, double tilt, double nyquistGuardHz, double freq) {
  double s = 0;
  for (int k = 1; k <= n; ++k) {
    if (freq * k > nyquistGuardHz) break;
    s += std::sin(phase * k) / std::pow(k, tilt);
  }
  return s;
}

// Cursor: a soft, short blip sliding gently downwards.
Wave Cursor() {
  Wave w(Samples(0.040));
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double freq = 1500.0 - 4000.0 * t;  // 1500 Hz to 1340 Hz
    phase += 2 * kPi * freq / kRate;
    w[i] = std::sin(phase) * std::exp(-t / 0.018);
  }
  Finish(w, kPeakCursor, 2.0, 8.0);
  return w;
}

// Hit: a crisp knock, a click of noise over a fast-damped wooden tone.
Wave Hit() {
  Wave w(Samples(0.080));
  Noise noise{12345};
  BandPass bp;
  double p1 = 0, p2 = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    p1 += 2 * kPi * (950.0 - 2500.0 * t) / kRate;
    p2 += 2 * kPi * 230.0 / kRate;
    const double click = bp.Step(noise.Next(), 3200.0, 1.2) * std::exp(-t / 0.006);
    const double tone = std::sin(p1) * std::exp(-t / 0.014);
    const double body = 0.6 * std::sin(p2) * std::exp(-t / 0.025);
    w[i] = 1.2 * click + tone + body;
  }
  Finish(w, kPeakHit, 0.7, 10.0);
  return w;
}

// OK: a bright two-note rise, a fifth up.
Wave Ok() {
  Wave w(Samples(0.200));
  const int split = Samples(0.085);
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const bool second = static_cast<int>(i) >= split;
    const double freq = second ? 1318.5 : 880.0;
    const double t = static_cast<double>(second ? i - split : i) / kRate;
    phase += 2 * kPi * freq / kRate;
    // Square-ish: the odd harmonics make it bright.
    const double tone = std::sin(phase) + 0.30 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
    double env = second ? std::exp(-t / 0.080) : std::exp(-t / 0.120);
    // A short dip between the notes keeps them two.
    const int gap = static_cast<int>(i) - split;
    if (gap > -60 && gap < 60) env *= 0.5 - 0.5 * std::cos(kPi * std::abs(gap) / 60.0);
    w[i] = tone * env;
  }
  Finish(w, kPeakOk, 2.0, 25.0);
  return w;
}

// A whoosh: band-passed noise whose centre sweeps, with a tone under it.
struct Whoosh {
  double seconds;
  double fromHz, toHz;      // the sweep of the noise band
  double q;                 // narrowness of the band
  double toneFrom, toneTo;  // the tone's glide
  int toneHarmonics;
  double toneLevel;
  double flutterHz;  // amplitude flutter, 0 for none
  uint32_t seed;
};

Wave MakeWhoosh(const Whoosh& s) {
  Wave w(Samples(s.seconds));
  Noise noise{s.seed};
  BandPass bp;
  double phase = 0;
  const double n = static_cast<double>(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    const double x = static_cast<double>(i) / n;  // 0..1 through the sound
    const double t = static_cast<double>(i) / kRate;
    const double centre = s.fromHz * std::pow(s.toHz / s.fromHz, x);
    const double toneHz = s.toneFrom * std::pow(s.toneTo / s.toneFrom, x);
    phase += 2 * kPi * toneHz / kRate;
    const double air = bp.Step(noise.Next(), centre, s.q);
    const double tone = Harmonics(phase, s.toneHarmonics, 1.0, 10000.0, toneHz);
    // Swells in fast, dies away slowly: the shape of something flying past.
    double env = std::pow(std::sin(kPi * std::pow(x, 0.6)), 1.5);
    if (s.flutterHz > 0) env *= 0.75 + 0.25 * std::sin(2 * kPi * s.flutterHz * t);
    w[i] = (air + s.toneLevel * tone) * env;
  }
  Finish(w, kPeakShot, 5.0, 40.0);
  return w;
}

// Red: a low, roaring whoosh falling like a flame.
Wave ShotRed() { return MakeWhoosh({0.50, 1800.0, 380.0, 2.0, 240.0, 150.0, 8, 0.35, 0.0, 101}); }
// Blue: a high, airy streak rising clear and bright.
Wave ShotBlue() {
  return MakeWhoosh({0.60, 2600.0, 5200.0, 5.0, 900.0, 1500.0, 1, 0.45, 0.0, 202});
}
// Green: a mid, fluttering rush like wind through leaves.
Wave ShotGreen() {
  return MakeWhoosh({0.70, 500.0, 1400.0, 3.0, 420.0, 460.0, 3, 0.25, 22.0, 303});
}

// A cry: a buzzy voice through two formants, falling and wavering.
Wave Cry(double seconds, double fromHz, double toHz, double vibratoHz, double vibratoDepth,
         double formant1, double formant2, uint32_t seed) {
  Wave w(Samples(seconds));
  Noise noise{seed};
  BandPass f1, f2;
  double phase = 0;
  const double n = static_cast<double>(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    const double x = static_cast<double>(i) / n;
    const double t = static_cast<double>(i) / kRate;
    // Holds its pitch a moment, then falls away.
    const double fall = x < 0.2 ? 0.0 : (x - 0.2) / 0.8;
    const double base = fromHz * std::pow(toHz / fromHz, fall * fall);
    const double freq = base * (1.0 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t));
    phase += 2 * kPi * freq / kRate;
    const double voice = Harmonics(phase, 12, 0.8, 9000.0, freq) + 0.15 * noise.Next();
    const double shaped = f1.Step(voice, formant1, 4.0) + 0.6 * f2.Step(voice, formant2, 5.0);
    const double env = std::min(1.0, x / 0.05) * (1.0 - 0.6 * x);
    w[i] = shaped * env;
  }
  Finish(w, kPeakCry, 10.0, 60.0);
  return w;
}

Wave Scream() { return Cry(0.50, 1000.0, 480.0, 9.0, 0.05, 1100.0, 2600.0, 404); }
Wave LastScream() { return Cry(1.00, 560.0, 170.0, 6.0, 0.07, 750.0, 1900.0, 505); }

// Countdown: a clear beep.
Wave Countdown() {
  Wave w(Samples(0.100));
  for (size_t i = 0; i < w.size(); ++i) {
    const double phase = 2 * kPi * 1000.0 * static_cast<double>(i) / kRate;
    w[i] = std::sin(phase) + 0.08 * std::sin(2 * phase);
  }
  Finish(w, kPeakCountdown, 4.0, 12.0);
  return w;
}

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A RIFF/WAVE file with a 16-byte format chunk and 8-bit unsigned samples.
bool WriteWave(const std::string& path, const Wave& w) {
  std::string data;
  data.reserve(w.size() + 1);
  for (double v : w) {
    const long q = std::lround(128.0 + 127.0 * std::clamp(v, -1.0, 1.0));
    data += static_cast<char>(std::clamp<long>(q, 1, 255));
  }
  const uint32_t dataBytes = static_cast<uint32_t>(data.size());
  if (dataBytes & 1) data += static_cast<char>(0x80);  // pad byte
  std::string file = "RIFF";
  Put32(file, 4 + 8 + 16 + 8 + static_cast<uint32_t>(data.size()));
  file += "WAVEfmt ";
  Put32(file, 16);
  Put16(file, 1);      // PCM
  Put16(file, 1);      // mono
  Put32(file, kRate);  // samples per second
  Put32(file, kRate);  // bytes per second
  Put16(file, 1);      // block alignment
  Put16(file, 8);      // bits per sample
  file += "data";
  Put32(file, dataBytes);
  file += data;
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), fp) == file.size();
  return std::fclose(fp) == 0 && ok;
}

}  // namespace

bool WriteSounds(const std::string& gameDir) {
  const struct {
    const char* name;
    std::function<Wave()> make;
  } sounds[] = {
      {"カーソル移動.wav", Cursor},
      {"打球音.wav", Hit},
      {"OK.wav", Ok},
      {"赤ショット.wav", ShotRed},
      {"青ショット.wav", ShotBlue},
      {"緑ショット.wav", ShotGreen},
      {"悲鳴.wav", Scream},
      {"最後の悲鳴.wav", LastScream},
      {"秒読み.wav", Countdown},
  };
  for (const auto& s : sounds) {
    if (!WriteWave(gameDir + "/wave/" + s.name, s.make())) return false;
  }
  return true;
}
