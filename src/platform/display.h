// Software stand-in for an exclusive 8-bit display: surfaces with blits that
// never clip, a flip chain, a palette object and a reference-counted display.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace plat {

class Display;
class Palette;

// Pictures shown on a primary so far, by the operation that showed them.
struct PresentCounts {
  int fills;
  int copies;
  int scaledCopies;
  int flips;
};
extern PresentCounts presentCounts;

class Surface {
 public:
  // A surface of no display: the front layer's. It is never lost, never
  // counted by a display, and not among the surfaces fault injection reaches.
  static Surface* CreateLoose(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  bool SystemMemory() const { return systemMemory_; }
  bool IsPrimary() const { return primary_; }

  // kErrSurfaceLost while the surface's memory is taken, else kOk.
  int IsLost() const;
  // Brings the memory back with undefined contents (a noise pattern here).
  int Restore();
  // Marks this surface lost (for a primary, its back buffer too).
  void MarkLost();

  // Source colour key: keyed copies skip source pixels equal to it.
  int SetColourKey(uint8_t key);
  bool HasColourKey() const { return hasKey_; }
  uint8_t ColourKey() const { return key_; }

  // Blits never clip: a rectangle that is empty, inverted or not wholly inside
  // its surface makes them draw nothing and return kErrInvalidRect.
  int Fill(const Rect& dst, uint8_t colour);
  int Copy(int dx, int dy, Surface& src, const Rect& srcRect, bool keyed);
  int CopyScaled(const Rect& dst, Surface& src, const Rect& srcRect, bool keyed);

  // Whole-surface lock; hands out the first pixel and the pitch.
  int Lock(uint8_t** pixels, int* pitch);
  int Unlock();

  // The back buffer of a primary's flip chain; no extra reference.
  int GetAttachedSurface(Surface** out);
  // Swaps the contents of the primary and its back buffer and shows the result.
  int Flip(bool waitForRefresh);
  int SetPalette(Palette* palette);
  Palette* AttachedPalette() const { return palette_; }

  // Releases this reference; a primary takes its back buffer with it.
  int Release();

  // Direct pixel access for the platform and the tests.
  const uint8_t* Pixels() const { return pixels_.data(); }
  uint8_t* Pixels() { return pixels_.data(); }
  uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * pitch_ + x]; }

 private:
  friend class Display;
  friend class Palette;
  Surface(Display* owner, int w, int h, bool systemMemory, bool primary);
  ~Surface();
  bool Contains(const Rect& r) const;
  void Shown(int PresentCounts::*kind);

  Display* owner_;
  int width_, height_, pitch_;
  bool systemMemory_;
  bool primary_;
  bool lost_ = false;
  bool locked_ = false;
  bool hasKey_ = false;
  uint8_t key_ = 0;
  int refs_ = 1;
  Surface* back_ = nullptr;     // primary only
  Surface* front_ = nullptr;    // back buffer only
  Palette* palette_ = nullptr;  // primary only
  std::vector<uint8_t> pixels_;
};

class Palette {
 public:
  int SetEntries(int first, int count, const PaletteEntry* entries);
  int GetEntries(int first, int count, PaletteEntry* out) const;
  const PaletteEntry* Entries() const { return entries_; }
  int Release();

 private:
  friend class Display;
  explicit Palette(Display* owner) : owner_(owner) {}
  Display* owner_;
  int refs_ = 1;
  PaletteEntry entries_[256] = {};
};

class Display {
 public:
  // Creates the display object; kOk or an error (fault injection).
  static int Create(Display** out);

  int SetCooperativeLevel();
  // kOk when the host accepts the mode, kErrUnsupported otherwise.
  int SetDisplayMode(int width, int height, int bitsPerPixel);
  // The primary with a flip chain of backBufferCount back buffers (1 here).
  int CreatePrimary(int backBufferCount, Surface** out);
  // An off-screen surface of the display's pixel format, cleared to 0.
  int CreateSurface(int width, int height, bool systemMemory, Surface** out);
  int CreatePalette(const PaletteEntry initial[256], Palette** out);
  // Monitor refresh in Hz, 0 when not known; the result code is kOk or an error.
  int GetMonitorFrequency(uint32_t* hz);
  // Returns the references that remain; at 0 the object is gone.
  int Release();

  int ModeWidth() const { return modeWidth_; }
  int ModeHeight() const { return modeHeight_; }
  // Every live surface of this display, for lost-surface injection.
  const std::vector<Surface*>& Surfaces() const { return surfaces_; }

 private:
  friend class Surface;
  friend class Palette;
  Display() = default;
  void Forget(Surface* s);
  int refs_ = 1;
  int modeWidth_ = 0, modeHeight_ = 0;
  std::vector<Surface*> surfaces_;
};

// The display object alive at the moment, if any (for the hosts).
Display* CurrentDisplay();

}  // namespace plat
