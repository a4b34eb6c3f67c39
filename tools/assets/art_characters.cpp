// The two contestants, 32 x 32 each: column 0 the left one (a kid in gold,
// facing right), column 3 the right one (a purple robot, facing left). Rows 1
// to 5 are the frames: standing, two of taking, two of winding up.
#include "art_sheets.h"

namespace {

// clang-format off
const std::vector<std::string> kidBody = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...........KKsssssKK............",
    "........KKKYYYYYYYYYKKK.........",
    ".......KOYYYYYYYYYYYYYYK........",
    ".......KOYYYYYYYYYYYYYYK........",
    ".......KOYYYYYYYYYYYYYYK........",
    ".......KOYYYYYYYYYYYYYYK........",
    ".......KOOYYYYYYYYYYYYOK........",
    "........KKKKKKKKKKKKKKK.........",
    "........KbbbbbbbbbbbbbK.........",
    "........KbbbbbbKbbbbbbK.........",
    "........KbbbbbK.KbbbbbK.........",
    "........KbbbbbK.KbbbbbK.........",
    "........KbbbbbK.KbbbbbK.........",
    "........KKKKKKK.KKKKKKK.........",
    ".......KWWWWWWK.KWWWWWWK........",
    ".......KWWWWWWWKKWWWWWWWK.......",
    "........KKKKKKK..KKKKKKKK.......",
};

// The robot's body, drawn facing right like the kid's; rows 0 to 14 stay clear for the head, and
// DrawFrame mirrors the finished cell to turn it left.
const std::vector<std::string> robotBody = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...........KKKMMMMKKK...........",
    "......KKKKPPPPPPPPPPPKKKK.......",
    ".....KPPPPPPPPPPPPPPPPPPPK......",
    ".....KPbPLLLLLLLLLLLLLPPPK......",
    ".....KPbPLMMMYYYYMMMMLPPPK......",
    ".....KPbPLLLLLLLLLLLLLPPPK......",
    ".....KPbbPPPPPPPPPPPPPPbPK......",
    "......KKKKKKKKKKKKKKKKKKK.......",
    ".......KMMMMMMMMMMMMMMMK........",
    "........KMMMMK...KMMMMK.........",
    "........KLLLLK...KLLLLK.........",
    "........KMMMMK...KMMMMK.........",
    "........KLLLLK...KLLLLK.........",
    ".......KKPPPPK...KPPPPKK........",
    "......KPPPPPPK...KPPPPPPK.......",
    "......KPPPPPPPK..KPPPPPPPK......",
    "......KKKKKKKKK..KKKKKKKKK......",
};
// clang-format on

// An arm drawn over a body: 'a' sleeve, 'c' its shade, 'h' hand, 'f' a glow.
struct Arm {
  // Top-left corner of the arm's grid in the 32 x 32 cell, facing right; DrawFrame adds the
  // contestant's armShift to x.
  int x, y;
  // 'a', 'c', 'h' and 'f' have no palette colour of their own, so they draw nothing until the
  // contestant's armColours swaps them into real symbols.
  std::vector<std::string> rows;
};

// clang-format off
const Arm armDown = {17, 17, {
    "KaaaK",
    "KaaaK",
    "KaacK",
    "KaacK",
    "KaacK",
    "KhhhK",
    "KhhhK",
    ".KKK.",
}};

// Frame 2, the first of taking: the arm held straight out from the shoulder, one row higher than
// armDown.
const Arm armForward = {17, 16, {
    ".KKKKKKKKK....",
    "KaaaaaaaaKhKK.",
    "KaaaaaaaaKhhhK",
    "KccccccccKhhhK",
    ".KKKKKKKKKKKK.",
}};

// Frame 3, the second of taking: the arm slanting down and forward to the hand.
const Arm armReach = {17, 17, {
    "KaaaK.........",
    "KaaaaKK.......",
    ".KaaaaaKK.....",
    "..KKcaaaaKK...",
    "....KKcaaaKhK.",
    "......KKKKhhhK",
    ".........KhhhK",
    "..........KKK.",
}};

// Frame 4: it starts at x 3, so the hand ends up on the far side of the body from the other arms.
const Arm armBack = {3, 16, {
    "............KKKK",
    "...........KaaaK",
    "..........KaaaK.",
    ".........KaaacK.",
    "........KaaacK..",
    ".......KaaacK...",
    "....KKKaacK.....",
    "...KhhhKKK......",
    "..KhhhhK........",
    "..KhhhK.........",
    "...KKK..........",
}};

// Frame 5: the arm pushed forward, with 'f' and 'W' forming a glow past the fingertips.
const Arm armPush = {17, 15, {
    "..............fW..",
    ".KKKKKKKKK.KKfWWf.",
    "KaaaaaaaaKhhhKfWWf",
    "KaaaaaaaaKhhhhKWf.",
    "KccccccccKhhhhKf..",
    ".KKKKKKKKKKKKK....",
}};

// Drawn only in frame 4 and before the body, so the body covers any part of it that overlaps; its
// swap "fYWW" makes 'f' gold and keeps 'W' white.
const std::vector<std::string> backGlow = {
    "..fWf..",
    ".fWWWf.",
    "fWWWWWf",
    ".fWWWf.",
    "..fWf..",
};
// clang-format on

}  // namespace

// clang-format off
const std::vector<std::string> kidHead = {
    "................................",
    "...........K...K................",
    ".........K.KOK.KOK..............",
    "........KOKOOOKOOOKK............",
    ".......KOOOOOOOOOOOOK...........",
    "......KOOOOOOOOOOOOOOK..........",
    ".....KOOOOOOOOOOOOOOOOK.........",
    "...WWKOOOWWWWWWWWWWWWWK.........",
    "..WWWKOOOWWWWWWWWWWWWWK.........",
    "...W.KOOOOssssssssssssK.........",
    ".....KOOOsssssssssKsssK.........",
    ".....KOOOsssssssssKssssK........",
    "......KOOsssssssssssssK.........",
    ".......KOsssssssssKKKK..........",
    "........KKssssssssK.............",
};

// The robot's head, facing right like its body; it is drawn over the body at (0, 0) and fills rows
// 0 to 14, which the body leaves clear.
const std::vector<std::string> robotHead = {
    "..............K.................",
    ".............KYK................",
    "..............K.................",
    "..............K.................",
    "........KKKKKKKKKKKKKK..........",
    ".......KPPPPPPPPPPPPPPK.........",
    "......KPPPPPPPPPPPPPPPPK........",
    "......KPPPKKKKKKKKKKKKKK........",
    "......KPPKLLLLLLLLLLLLLK........",
    "......KPPKLLLLLYYLLLYYLK........",
    "......KPPKLLLLLYYLLLYYLK........",
    "......KPPKKKKKKKKKKKKKKK........",
    "......KPPPPPPPMKMKMKMPPK........",
    ".......KPPPPPPPPPPPPPPK.........",
    "........KKKKKKKKKKKKKK..........",
};
// clang-format on

namespace {

// Everything DrawFrame needs to draw one contestant.
struct Contestant {
  const std::vector<std::string>* body;
  const std::vector<std::string>* head;
  // Pairs of swaps for DrawGrid; the kid's "aYcOhsfY" gives a gold sleeve, an orange shade, skin
  // hands and a gold glow.
  const char* armColours;  // swaps for the arm symbols
  // Added to the x of every arm and of backGlow: 0 for the kid and 1 for the robot.
  int armShift;            // where its shoulder sits against the kid's
  // The sheet column in 32-pixel cells; the frame is copied to x = 32 * column.
  int column;
  // Mirrors the whole cell when it is copied, so the grids are always drawn facing right.
  bool faceLeft;
};

// Composes one frame in a scratch cell and copies it into row `frame` of the sheet;
// BuildCharacters passes frames 1 to 5, the entries of arms that hold an arm.
void DrawFrame(Canvas& sheet, const Contestant& who, int frame) {
  Canvas cell = MakeCanvas(32, 32);
  if (frame == 4) {
    // The pulled-back arm passes behind the body; its glow shows behind too.
    DrawGrid(cell, 1 + who.armShift, 21, backGlow, "fYWW");
  }
  // The order sets what covers what: glow first, then body, then head, with the arm drawn over
  // both.
  DrawGrid(cell, 0, 0, *who.body);
  DrawGrid(cell, 0, 0, *who.head);
  // The arm of each frame: standing, two of taking, two of winding up.
  const Arm* const arms[6] = {nullptr, &armDown, &armForward, &armReach, &armBack, &armPush};
  // Indexed by frame number, so entry 0 is never read for the frames passed.
  const Arm* arm = arms[frame];
  DrawGrid(cell, arm->x + who.armShift, arm->y, arm->rows, who.armColours);
  const int x0 = 32 * who.column;
  const int y0 = 32 * frame;
  // Copies every pixel, zeros included, so the cell replaces its 32 x 32 area of the sheet
  // outright rather than blending as Blit would.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // For the robot in frame 2, x0 = 96 and y0 = 64; sheet x 96 takes cell x 31, so the picture
      // is flipped.
      const int sx = who.faceLeft ? 31 - x : x;
      Put(sheet, x0 + x, y0 + y, Get(cell, sx, y));
    }
  }
}

}  // namespace

// Four 32-pixel columns by six 32-pixel rows; only columns 0 and 3 and rows 1 to 5 are drawn, so
// row 0 and the middle columns stay black.
Canvas BuildCharacters() {
  Canvas sheet = MakeCanvas(128, 192);
  const Contestant kid = {&kidBody, &kidHead, "aYcOhsfY", 0, 0, false};
  // Its arm colours: a purple sleeve, a dark blue shade, light grey hands and a gold glow.
  const Contestant robot = {&robotBody, &robotHead, "aPcbhLfY", 1, 3, true};
  for (int frame = 1; frame <= 5; ++frame) {
    DrawFrame(sheet, kid, frame);
    DrawFrame(sheet, robot, frame);
  }
  return sheet;
}
