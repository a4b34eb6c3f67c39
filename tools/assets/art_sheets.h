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
