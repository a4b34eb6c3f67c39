// The accessory sheet: balls, win icons, score labels, the fired marker, the
// title cursor and the shots.
#include "art_font.h"
#include "art_sheets.h"

namespace {

// clang-format off
// 'c' the ball's colour, 'd' its shade, 'h' the shine, 'W' the field its
// number is printed on (x 4-10, y 4-10: the number sits one row higher in a
// stack than on the ring).
const std::vector<std::string> ball = {
    ".....dddddd.....",
    "...ddccccccdd...",
    "..dchhcccccccd..",
    ".dchhcccccccccd.",
    ".dchcWWWWWcccdd.",
    "dcccWWWWWWWcccdd",
    "dcccWWWWWWWcccdd",
    "dcccWWWWWWWcccdd",
    "dcccWWWWWWWcccdd",
    "dcccWWWWWWWccddd",
    "dccccWWWWWcccddd",
    ".dcccccccccccdd.",
    ".ddcccccccccddd.",
    "..ddcccccccddd..",
    "...dddccccddd...",
    ".....dddddd.....",
};

const std::vector<std::string> star = {
    ".......K........",
    "......KhK.......",
    "......KhK.......",
    ".....KhccK......",
    "KKKKKKhcccKKKKK.",
    "KhhhhhcccccccdK.",
    ".KhcccccccccdK..",
    "..KcccccccccK...",
    "...KcccccccK....",
    "...KcccccccK....",
    "..KcccdKdcccK...",
    "..KccdK.KdccK...",
    ".KccdK...KdccK..",
    ".KcdK.....KdcK..",
    ".KKK.......KKK..",
};

const std::vector<std::string> kidFace = {
    "...K.K.K....",
    "..KOKOKOK...",
    ".KOOOOOOOK..",
    "WKOWWWWWWWK.",
    ".KOOssssssK.",
    ".KOsssssKsK.",
    ".KOsssssKssK",
    "..KsssssssK.",
    "..KKssKKKK..",
    "....KKK.....",
};

const std::vector<std::string> robotFace = {
    ".....KYK....",
    "......K.....",
    "..KKKKKKKK..",
    ".KPPPPPPPPK.",
    ".KPKKKKKKKK.",
    ".KPKLYLLYLK.",
    ".KPKLYLLYLK.",
    ".KPKKKKKKKK.",
    ".KPPPMKMKPK.",
    "..KKKKKKKK..",
};

// Twelve rows high, so that on the lower row it ends inside the title's box.
const std::vector<std::string> cursor = {
    "................",
    "..KK............",
    "..KYKK..........",
    "..KYYYKK........",
    "..KYYYYYKK......",
    "..KWYYYYYYKK....",
    "..KYYYYYYYYYK...",
    "..KYOOOOOOOOK...",
    "..KOOOOOOOKK....",
    "..KOOOOOKK......",
    "..KOOOKK........",
    "..KOKK..........",
    "..KK............",
    "................",
    "................",
    "................",
};

// A charged ball flying right: 'W' its core, 'h' the glow, 'c' its colour,
// 'd' the shade of its rim and trail.
const std::vector<std::string> shot = {
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "........................h.......................",
    "................................................",
    "................................................",
    "...............h.............ddddddddd..........",
    "...........................dddcccccccddd........",
    "..........................ddcccccccccccdd.......",
    "......h..................ddcccccccccccccdd......",
    ".......................dddcccccccccccccccdd.....",
    "....................dddddccccchhhhhhhcccccdd....",
    ".................dddddddccccchhhhhhhhhcccccd....",
    "..............dddddd.dcccccchhhhWWWhhhhccccdd...",
    "...h.......ddddddcccccccccchhhhWWWWWhhhhccccd...",
    "......d.dddcccccccccccccccchhhWWWWWWWhhhccccd...",
    "..dd.ccccccccchhhhhhhhhcccchhWWWWWWWWWhhccccd...",
    ".cccccccccccchhhhhhhhhhcccchhWWWWWWWWWhhccccd...",
    "..dddccccccccchhhhhhhhhcccchhWWWWWWWWWhhccccd...",
    "......ddd.dcccccccccccccccchhhWWWWWWWhhhccccd...",
    "..........ddd.dddcccccccccchhhhWWWWWhhhhccccd...",
    "........h.....ddd.ddddcccccchhhhWWWhhhhccccdd...",
    ".................dddddddccccchhhhhhhhhcccccd....",
    "....................dddddccccchhhhhhhcccccdd....",
    ".......................dddcccccccccccccccdd.....",
    ".........................ddcccccccccccccdd......",
    "..........h...............ddcccccccccccdd.......",
    "...........................dddcccccccddd........",
    ".............................ddddddddd..........",
    "................................................",
    "....................h...........................",
    "................................................",
    "..........................h.....................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
};
// The colour marks: a shape for each ball colour, for players who cannot
// tell the colours apart. Black outline, white inside, so every kind of
// colour vision sees the same shape. Red a triangle, blue a square, green a
// cross; their top-left corners stay clear for the number's last pixel.
const std::vector<std::string> marks[3] = {
    {
        "...K...",
        "..KWK..",
        "..KWK..",
        ".KWWWK.",
        ".KWWWK.",
        "KWWWWWK",
        "KKKKKKK",
    },
    {
        ".......",
        ".KKKKKK",
        ".KWWWWK",
        ".KWWWWK",
        ".KWWWWK",
        ".KWWWWK",
        ".KKKKKK",
    },
    {
        "..KKK..",
        "..KWK..",
        "KKKWKKK",
        "KWWWWWK",
        "KKKWKKK",
        "..KWK..",
        "..KKK..",
    },
};
// clang-format on

// Shot colours by sheet row: not fired (greys), red, blue, green.
const char* const shotColours[4] = {"WLhLcMdK", "WWhYcRdr", "WWhLcBdb", "WWhLcGdg"};
const char* const ballColours[4] = {nullptr, "cRdrhW", "cBdbhW", "cGdghW"};

void DrawLabel(Canvas& c, int x, int y, const std::vector<std::string>& face, bool faceLeft,
               uint8_t edge) {
  FillRect(c, x + 1, y, 22, 16, edge);
  FillRect(c, x, y + 1, 24, 14, edge);
  FillRect(c, x + 2, y + 2, 20, 12, kNavy);
  DrawGrid(c, x + 6, y + 3, face, nullptr, faceLeft);
}

}  // namespace

void DrawBall(Canvas& c, int x, int y, int colour) { DrawGrid(c, x, y, ball, ballColours[colour]); }

void DrawMarkedBall(Canvas& c, int x, int y, int colour) {
  DrawBall(c, x, y, colour);
  DrawGrid(c, x + kBallMarkX, y + kBallMarkY, marks[colour - 1]);
}

Canvas BuildAccessory() {
  Canvas sheet = MakeCanvas(96, kMarkedBallsY + 16);
  for (int colour = 1; colour <= 3; ++colour) DrawBall(sheet, 16 * colour, 0, colour);
  // Win icons: the first player's in gold, the right contestant's in purple.
  DrawGrid(sheet, 0, 16, star, "cYdOhW");
  DrawGrid(sheet, 16, 16, star, "cPdbhL");
  // Score labels: each contestant's face, turned toward the middle.
  DrawLabel(sheet, 32, 16, kidFace, false, kOrange);
  DrawLabel(sheet, 56, 16, robotFace, true, kPurple);
  // The fired marker: a gold plate that says so.
  FillRect(sheet, 17, 32, 30, 16, kGold);
  FillRect(sheet, 16, 33, 32, 14, kGold);
  DrawText(sheet, 17, 35, "FIRE", kNavy);
  DrawGrid(sheet, 0, 32, cursor);
  for (int row = 0; row < 4; ++row) {
    DrawGrid(sheet, 0, 48 + 48 * row, shot, shotColours[row]);
    DrawGrid(sheet, 48, 48 + 48 * row, shot, shotColours[row], true);
  }
  // The marked sprites, below the plain ones: shots with the mark on their
  // core, balls with it at their lower right, clear of the number.
  for (int colour = 1; colour <= 3; ++colour) {
    const int y = kMarkedShotsY + 48 * (colour - 1);
    DrawGrid(sheet, 0, y, shot, shotColours[colour]);
    DrawGrid(sheet, 48, y, shot, shotColours[colour], true);
    DrawGrid(sheet, kShotMarkX, y + kShotMarkY, marks[colour - 1]);
    DrawGrid(sheet, 48 + 48 - kShotMarkX - 7, y + kShotMarkY, marks[colour - 1]);
    DrawMarkedBall(sheet, 16 * colour, kMarkedBallsY, colour);
  }
  return sheet;
}
