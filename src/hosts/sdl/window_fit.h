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

// The part of the picture the game draws in, in its own pixels: the 160 x
// 160 field at (80, 40), and beside it what reaches out of it: a beaten
// contestant's and a shot's fragments and the shaking banner (x 41 to 276).
// Made even about the field's middle. Only a winning shot flies on past it,
// toward the picture's edge, and leaves the screen there as it leaves the
// picture. Measured over long random runs of both modes and both displays,
// with lost surfaces (scripts/measure-field.sh, docs/field.md);
// tests/drawn_part_test.cpp holds it against the runner's pictures.
constexpr Box kDrawnPart{40, 40, 240, 160};
// A window shows the drawn part's rows across the whole width: the labels
// beside the field then have room, at the scale the part alone would get.
constexpr Box kWindowPart{0, 40, 320, 160};
// The whole picture, for those who want the original framing.
constexpr Box kWholePicture{0, 0, kGameWidth, kGameHeight};

// The largest whole number of screen pixels per game pixel whose picture fits
// in width x height; never below 1, so a tiny window still shows everything.
int WholeScale(int width, int height);
// The same for a part of the picture.
int WholeScale(int width, int height, const Box& part);

// The picture's place in an output of width x height: the whole scale,
// centred, the rest black.
Box FitPicture(int width, int height);

// How an output of width x height shows the picture so that `part` is as
// large as whole multiples allow, centred. `picture` is the whole picture's
// place on the output (it may reach past the output's edges); `source` is the
// rectangle of game pixels wholly on the output, and `screen` where it goes.
struct Framing {
  int scale;
  Box picture;
  Box source;
  Box screen;
};
Framing FramePart(int width, int height, const Box& part);

// The frame a window manager draws around a window, in pixels.
struct Borders {
  int top, left, bottom, right;
};

// The window's client area for a display whose usable area (the screen less
// panels and docks) is `usable`: the largest whole scale whose window, frame
// included, fits, and centred in that area. Where even 1x does not fit, the
// window still takes 1x, at the usable area's top-left corner.
Box PlaceWindow(const Box& usable, const Borders& borders);
// The same for a window that shows `part` of the picture.
Box PlaceWindow(const Box& usable, const Borders& borders, const Box& part);

}  // namespace sdlhost
