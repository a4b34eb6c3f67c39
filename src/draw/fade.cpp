// Palette fades along a quarter sine wave, one step per frame.
#include <cmath>

#include "draw/draw.h"

double fadeOutAngle = 90.0;
double fadeInAngle = 0.0;

namespace {

// The double nearest pi/180; the weight table depends on this exact product
// (30 degrees gives 127.99999999999999, hence 127).
constexpr double kDegToRad = 0.017453292519943295;

int FadeWeight(double angle) {
  return static_cast<int>(std::trunc(std::sin(angle * kDegToRad) * 256.0));
}

int BlendComponent(uint8_t base, int weight, int target) {
  const int32_t to = static_cast<uint8_t>(target);
  return (static_cast<int32_t>(base) * weight + to * (256 - weight)) >> 8;
}

}  // namespace

void PalBlend(PaletteTable& dst, int first, int last, int weight, int red, int green, int blue,
              const PaletteTable& src) {
  dst = src;
  if (first > last) return;
  for (int i = first; i <= last; ++i) {
    const plat::PaletteEntry& s = src.entry[i];
    plat::PaletteEntry& d = dst.entry[i];
    d.peRed = static_cast<uint8_t>(BlendComponent(s.peRed, weight, red));
    d.peGreen = static_cast<uint8_t>(BlendComponent(s.peGreen, weight, green));
    d.peBlue = static_cast<uint8_t>(BlendComponent(s.peBlue, weight, blue));
    d.peFlags = plat::PC_RESERVED;
  }
}

bool PalFadeOut(PaletteTable& dst, int first, int last, int red, int green, int blue, double step,
                const PaletteTable& src) {
  if (fadeOutAngle > 0) fadeOutAngle -= step;
  PalBlend(dst, first, last, FadeWeight(fadeOutAngle), red, green, blue, src);
  if (fadeOutAngle > 0) return false;
  fadeOutAngle = 90.0;  // rewind for the next fade-out
  return true;
}

bool PalFadeIn(PaletteTable& dst, int first, int last, int red, int green, int blue, double step,
               const PaletteTable& src) {
  if (fadeInAngle < 90) fadeInAngle += step;
  PalBlend(dst, first, last, FadeWeight(fadeInAngle), red, green, blue, src);
  if (fadeInAngle < 90) return false;
  fadeInAngle = 0.0;  // rewind for the next fade-in
  return true;
}
