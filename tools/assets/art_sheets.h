// The builders of the seven pictures; each returns a finished sheet.
#pragma once
#include <string>
#include <vector>

#include "art_canvas.h"

Canvas BuildBackground();
Canvas BuildCharacters();
Canvas BuildAccessory();
Canvas BuildTitle();
Canvas BuildCaptions();
Canvas BuildDigits();

// The contestants' heads, shared with the score labels (facing right).
extern const std::vector<std::string> kidHead;
extern const std::vector<std::string> robotHead;
// Draws one ball of colour 1 to 3 (16 x 16) with its top-left corner at (x, y).
void DrawBall(Canvas& c, int x, int y, int colour);

// Where the accessory sheet keeps the balls and shots that carry colour marks:
// shots of colour c at y kMarkedShotsY + 48 (c - 1) (x 0 flying right, 48
// left), balls at (16 c, kMarkedBallsY). The game draws from the same places.
constexpr int kMarkedShotsY = 240;
constexpr int kMarkedBallsY = 384;
// The 7 x 7 mark's place in a ball and in a shot flying right.
constexpr int kBallMarkX = 9;
constexpr int kBallMarkY = 9;
constexpr int kShotMarkX = 30;
constexpr int kShotMarkY = 20;
