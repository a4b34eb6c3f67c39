// Where the picture goes on the screen: whole multiples of the game's pixels,
// centred. Plain arithmetic, kept apart from SDL so the tests can ask it.
#pragma once

namespace sdlhost {

// The game's own pixels: a 640 x 480 picture is these stretched twice.
constexpr int kGameWidth = 320;
constexpr int kGameHeight = 240;

struct Box {
  int x, y, w, h;
};

// The largest whole number of screen pixels per game pixel whose picture fits
// in width x height; never below 1, so a tiny window still shows everything.
int WholeScale(int width, int height);

// The picture's place in an output of width x height: the whole scale,
// centred, the rest black.
Box FitPicture(int width, int height);

// The frame a window manager draws around a window, in pixels.
struct Borders {
  int top, left, bottom, right;
};

// The window's client area for a display whose usable area (the screen less
// panels and docks) is `usable`: the largest whole scale whose window, frame
// included, fits, and centred in that area. Where even 1x does not fit, the
// window still takes 1x, at the usable area's top-left corner.
Box PlaceWindow(const Box& usable, const Borders& borders);

}  // namespace sdlhost
