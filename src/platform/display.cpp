// The software display: 8-bit surfaces, blits that refuse what does not fit,
// the flip chain, palettes and the display object's reference count.
#include "platform/display.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/faults.h"
#include "platform/host.h"

namespace plat {

namespace {
Display* currentDisplay = nullptr;
const PaletteEntry kBlackPalette[256] = {};

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

PresentCounts presentCounts = {};

Display* CurrentDisplay() { return currentDisplay; }

// ---- Surface ---------------------------------------------------------------

Surface::Surface(Display* owner, int w, int h, bool systemMemory, bool primary)
    : owner_(owner),
      width_(w),
      height_(h),
      pitch_((w + 3) & ~3),  // rows padded like the hardware's, so pitch bugs show
      systemMemory_(systemMemory),
      primary_(primary),
      pixels_(static_cast<size_t>((w + 3) & ~3) * h, 0) {}

Surface::~Surface() = default;

Surface* Surface::CreateLoose(int width, int height) {
  return new Surface(nullptr, width, height, true, false);
}

bool Surface::Contains(const Rect& r) const {
  return !Empty(r) && r.left >= 0 && r.top >= 0 && r.right <= width_ && r.bottom <= height_;
}

int Surface::IsLost() const { return lost_ ? kErrSurfaceLost : kOk; }

void Surface::MarkLost() {
  lost_ = true;
  if (back_) back_->lost_ = true;
}

int Surface::Restore() {
  // The memory comes back with whatever was in it: noise, so a missing refill shows.
  uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(width_ * 131 + height_);
  auto scramble = [&seed](Surface* s) {
    for (auto& p : s->pixels_) {
      seed = seed * 1664525u + 1013904223u;
      p = static_cast<uint8_t>(seed >> 24);
    }
    s->lost_ = false;
  };
  if (!lost_) return kOk;
  scramble(this);
  if (back_) scramble(back_);
  return kOk;
}

int Surface::SetColourKey(uint8_t key) {
  hasKey_ = true;
  key_ = key;
  return kOk;
}

int Surface::Fill(const Rect& dst, uint8_t colour) {
  if (lost_) return kErrSurfaceLost;
  if (!Contains(dst)) return kErrInvalidRect;
  for (int y = dst.top; y < dst.bottom; ++y) {
    std::memset(&pixels_[static_cast<size_t>(y) * pitch_ + dst.left], colour, dst.right - dst.left);
  }
  Shown(&PresentCounts::fills);
  return kOk;
}

namespace {
// One row of a keyed copy: source pixels equal to the key leave the
// destination as it was. Sixteen at a time where the processor can select
// bytes by a mask; the rest one by one.
inline void KeyedRow(const uint8_t* s, uint8_t* d, int w, uint8_t key) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
  for (; x + 16 <= w; x += 16) {
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    const __m128i clear = _mm_cmpeq_epi8(from, keys);
    const __m128i mixed = _mm_or_si128(_mm_and_si128(clear, under), _mm_andnot_si128(clear, from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), mixed);
  }
#endif
  for (; x < w; ++x) {
    if (s[x] != key) d[x] = s[x];
  }
}
}  // namespace

int Surface::Copy(int dx, int dy, Surface& src, const Rect& srcRect, bool keyed) {
  if (lost_ || src.lost_) return kErrSurfaceLost;
  const Rect dst{dx, dy, dx + (srcRect.right - srcRect.left), dy + (srcRect.bottom - srcRect.top)};
  if (!src.Contains(srcRect) || !Contains(dst)) return kErrInvalidRect;
  const int w = dst.right - dst.left;
  const bool skip = keyed && src.hasKey_;
  const int h = dst.bottom - dst.top;
  const uint8_t* from = src.pixels_.data() + static_cast<size_t>(srcRect.top) * src.pitch_ + srcRect.left;
  int fromPitch = src.pitch_;
  if (&src == this) {
    // A copy within one surface may overlap; take the source rows first.
    static std::vector<uint8_t> rows;  // reused: one thread draws
    rows.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(&rows[static_cast<size_t>(y) * w], from + static_cast<size_t>(y) * fromPitch, w);
    }
    from = rows.data();
    fromPitch = w;
  }
  uint8_t* to = &pixels_[static_cast<size_t>(dst.top) * pitch_ + dst.left];
  if (skip) {
    for (int y = 0; y < h; ++y, from += fromPitch, to += pitch_) KeyedRow(from, to, w, src.key_);
  } else {
    for (int y = 0; y < h; ++y, from += fromPitch, to += pitch_) std::memcpy(to, from, w);
  }
  Shown(&PresentCounts::copies);
  return kOk;
}

namespace {
// Picture rows of the exact double: each source pixel twice, into the row and,
// when given, the row below. Sixteen at a time where the processor can
// interleave bytes with themselves; the rest one by one, as a 16-bit store.
void DoubleRow(const uint8_t* s, uint8_t* d, uint8_t* below, int sw) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= sw; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    const __m128i low = _mm_unpacklo_epi8(v, v), high = _mm_unpackhi_epi8(v, v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x + 16), high);
    if (below) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(below + 2 * x), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(below + 2 * x + 16), high);
    }
  }
#endif
  for (; x < sw; ++x) {
    const uint16_t pair = static_cast<uint16_t>(s[x] * 0x0101u);
    std::memcpy(d + 2 * x, &pair, 2);
    if (below) std::memcpy(below + 2 * x, &pair, 2);
  }
}

// Destination column -> source column, nearest below: left + x * sw / dw,
// stepped with a remainder instead of a division per pixel.
void MapColumns(int left, int sw, int dw, std::vector<int>* out) {
  out->resize(dw);
  int q = left, r = 0;
  for (int x = 0; x < dw; ++x) {
    (*out)[x] = q;
    r += sw;
    while (r >= dw) {
      r -= dw;
      ++q;
    }
  }
}
}  // namespace

int Surface::CopyScaled(const Rect& dst, Surface& src, const Rect& srcRect, bool keyed) {
  if (lost_ || src.lost_) return kErrSurfaceLost;
  if (!src.Contains(srcRect) || !Contains(dst) || &src == this) return kErrInvalidRect;
  const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  const bool skip = keyed && src.hasKey_;
  // Each destination pixel (x, y) takes the source pixel
  // (left + x * sw / dw, top + y * sh / dh), rounded down.
  if (!skip && dw == 2 * sw && dh == 2 * sh) {
    // The large display's double: each source row makes two rows at once.
    for (int y = 0; y < sh; ++y) {
      uint8_t* d = &pixels_[static_cast<size_t>(dst.top + 2 * y) * pitch_ + dst.left];
      DoubleRow(&src.pixels_[static_cast<size_t>(srcRect.top + y) * src.pitch_ + srcRect.left], d,
                d + pitch_, sw);
    }
    Shown(&PresentCounts::scaledCopies);
    return kOk;
  }
  static std::vector<int> columns;  // reused: one thread draws
  const bool doubled = !skip && dw == 2 * sw;
  if (!doubled) MapColumns(srcRect.left, sw, dw, &columns);
  int sy = srcRect.top, ry = 0;
  int lastSy = -1;
  for (int y = 0; y < dh; ++y) {
    uint8_t* d = &pixels_[static_cast<size_t>(dst.top + y) * pitch_ + dst.left];
    if (sy == lastSy && !skip) {
      // The row above came from the same source row: it is this row already.
      std::memcpy(d, d - pitch_, dw);
    } else if (doubled) {
      DoubleRow(&src.pixels_[static_cast<size_t>(sy) * src.pitch_ + srcRect.left], d, nullptr, sw);
    } else {
      const uint8_t* s = &src.pixels_[static_cast<size_t>(sy) * src.pitch_];
      for (int x = 0; x < dw; ++x) {
        const uint8_t p = s[columns[x]];
        if (!skip || p != src.key_) d[x] = p;
      }
    }
    lastSy = sy;
    ry += sh;
    while (ry >= dh) {
      ry -= dh;
      ++sy;
    }
  }
  Shown(&PresentCounts::scaledCopies);
  return kOk;
}

int Surface::Lock(uint8_t** pixels, int* pitch) {
  if (lost_) return kErrSurfaceLost;
  if (locked_) return kErrGeneric;
  locked_ = true;
  *pixels = pixels_.data();
  *pitch = pitch_;
  return kOk;
}

int Surface::Unlock() {
  if (!locked_) return kErrNotLocked;
  locked_ = false;
  return kOk;
}

int Surface::GetAttachedSurface(Surface** out) {
  if (!back_ || faults.attachedSurface) return kErrGeneric;
  *out = back_;
  return kOk;
}

int Surface::Flip(bool) {
  if (!primary_ || !back_) return kErrGeneric;
  if (lost_) return kErrSurfaceLost;
  pixels_.swap(back_->pixels_);
  Shown(&PresentCounts::flips);
  return kOk;
}

int Surface::SetPalette(Palette* palette) {
  if (!primary_ || faults.setPalette) return kErrGeneric;
  palette_ = palette;
  return kOk;
}

void Surface::Shown(int PresentCounts::*kind) {
  if (!primary_) return;
  ++(presentCounts.*kind);
  host::Present(pixels_.data(), width_, height_, pitch_,
                palette_ ? palette_->Entries() : kBlackPalette);
}

int Surface::Release() {
  if (--refs_ > 0) return refs_;
  if (front_) return 0;  // a back buffer goes with its primary
  if (back_) delete back_;
  if (owner_) owner_->Forget(this);
  delete this;
  return 0;
}

// ---- Palette ---------------------------------------------------------------

int Palette::SetEntries(int first, int count, const PaletteEntry* entries) {
  if (first < 0 || count < 0 || first + count > 256) return kErrGeneric;
  std::memcpy(&entries_[first], entries, sizeof(PaletteEntry) * count);
  return kOk;
}

int Palette::GetEntries(int first, int count, PaletteEntry* out) const {
  if (first < 0 || count < 0 || first + count > 256) return kErrGeneric;
  std::memcpy(out, &entries_[first], sizeof(PaletteEntry) * count);
  return kOk;
}

int Palette::Release() {
  if (--refs_ > 0) return refs_;
  // Nothing may keep showing through a palette that is gone.
  for (Surface* s : owner_->surfaces_) {
    if (s->palette_ == this) s->palette_ = nullptr;
  }
  --owner_->refs_;
  delete this;
  return 0;
}

// ---- Display ---------------------------------------------------------------

int Display::Create(Display** out) {
  *out = nullptr;
  if (faults.displayCreate) return kErrGeneric;
  currentDisplay = new Display();
  *out = currentDisplay;
  return kOk;
}

int Display::SetCooperativeLevel() { return faults.cooperativeLevel ? kErrGeneric : kOk; }

int Display::SetDisplayMode(int width, int height, int bitsPerPixel) {
  if (!host::ModeAccepted(width, height, bitsPerPixel)) return kErrUnsupported;
  modeWidth_ = width;
  modeHeight_ = height;
  host::ShowDisplay(width, height);
  return kOk;
}

int Display::CreatePrimary(int backBufferCount, Surface** out) {
  *out = nullptr;
  if (modeWidth_ <= 0 || backBufferCount < 1) return kErrGeneric;
  if (FaultAt(faults.surfaceCreateAt, faults.surfaceCreateCalls)) return kErrOutOfMemory;
  auto* primary = new Surface(this, modeWidth_, modeHeight_, false, true);
  primary->back_ = new Surface(this, modeWidth_, modeHeight_, false, false);
  primary->back_->front_ = primary;
  surfaces_.push_back(primary);
  ++refs_;
  *out = primary;
  return kOk;
}

int Display::CreateSurface(int width, int height, bool systemMemory, Surface** out) {
  *out = nullptr;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return kErrGeneric;
  if (FaultAt(faults.surfaceCreateAt, faults.surfaceCreateCalls) || faults.surfaceCreateAlways) {
    return kErrOutOfMemory;
  }
  auto* s = new Surface(this, width, height, systemMemory, false);
  surfaces_.push_back(s);
  ++refs_;
  *out = s;
  return kOk;
}

int Display::CreatePalette(const PaletteEntry initial[256], Palette** out) {
  *out = nullptr;
  if (FaultAt(faults.paletteCreateAt, faults.paletteCreateCalls)) return kErrOutOfMemory;
  auto* p = new Palette(this);
  std::memcpy(p->entries_, initial, sizeof(p->entries_));
  ++refs_;
  *out = p;
  return kOk;
}

int Display::GetMonitorFrequency(uint32_t* hz) {
  *hz = host::RefreshRate();
  return *hz ? kOk : kErrUnsupported;
}

int Display::Release() {
  const int remaining = --refs_;
  if (remaining == 0) {
    if (currentDisplay == this) currentDisplay = nullptr;
    delete this;
  }
  return remaining;
}

void Display::Forget(Surface* s) {
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), s), surfaces_.end());
  --refs_;
}

}  // namespace plat
