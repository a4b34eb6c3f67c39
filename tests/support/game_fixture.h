// A small world for calling the game's functions directly: blank match and
// title globals, and the sheets as plain surfaces the tests can paint and read.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/draw.h"
#include "game/game.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fills a whole sheet, or a rectangle of it, with one colour.
  static void Paint(Sheet& sheet, int colour);
  static void Paint(Sheet& sheet, int x, int y, int w, int h, int colour);
  // The back buffer's pixel.
  static int Back(int x, int y);
  // True when every back-buffer pixel of the rectangle has the colour.
  static bool BackIs(int x, int y, int w, int h, int colour);
  static void ClearBack();

  // Sound groups played since the last call, by name ("sndHit", ...).
  static std::vector<std::string> TakeSounds();

  // A match as MatchLoad leaves it, without the sheets: sides, places, a ring
  // of the given balls (colour, number) and a round reset for both.
  static void StartRound(int mode);
  static void SetRing(const int (&balls)[8][2]);
};
