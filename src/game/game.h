// The game: match flow, ball ring, players, duel and result, match drawing,
// the CPU opponent and the title screen.
#pragma once
#include <cstdint>
#include <string>

#include "draw/draw.h"
#include "input/input.h"

struct BoxPoint {
  int32_t x;
  int32_t y;
};

struct Box {
  int32_t x;
  int32_t y;
  BoxPoint topRight;
  BoxPoint bottomLeft;
  BoxPoint bottomRight;
  BoxPoint centre;
  int32_t w;
  int32_t h;
};

struct Ball {
  Box box;
  int32_t colour;   // 0 empty, 1 red, 2 blue, 3 green
  int32_t number;   // 1..3
  int32_t angle;
  int32_t respawn;
  int32_t targetX;
  int32_t targetY;
};

struct Player {
  Box body;
  Box reach;
  AnimState anim;
  Ball stack[3];
  int32_t side;         // 0 first player, 1 CPU, 2 second player
  int32_t reachBall;
  int32_t charaColumn;
  int32_t wins;
  uint8_t fired;
  int32_t stackColour;
  int32_t stackCount;
  int32_t score;
  uint8_t advantage;
  int32_t cpuWait;
  int32_t shotX;
  int32_t shotY;
  int32_t shotSrcX;
  int32_t shotSrcY;
  int32_t shotState;    // 0 shown, 1 shattering, 2 gone
  int32_t shotTimer;
  int32_t bodyState;
  int32_t bodyTimer;
};

// Match globals.
extern int32_t matchPhase;
extern int32_t matchState;
extern int32_t stateFrames;
extern int32_t ringAngle;
extern int32_t timeLeft;
extern int32_t winner;
extern uint8_t redeal;
extern int32_t nextSecond;
extern uint8_t nextSecondArmed;
extern int32_t duelStep;
extern int32_t duelFrames;
extern int32_t resultStep;
extern int32_t bannerShift;
extern Ball ringBalls[8];
extern Player players[2];

// Title globals.
extern int32_t titlePhase;
extern int32_t titleState;
extern MenuCursor titleCursor;

// Match flow.
bool MatchFrame();
bool MatchLoad();
void MatchReset();
void MatchTick();
void MatchUnload();
void TimerTick();
void MatchFadeIn();
void MatchRoundStart();
void MatchReady();
void MatchPlay();
void MatchFadeOut();
using MatchHandler = void (*)();
extern const MatchHandler matchHandlers[7];

// Ball ring.
void BoxUpdate(Box& box);
bool BoxOverlap(const Box& a, const Box& b);
void RingDeal();
void RingTurn();
void RingUpdate();
void BallNew(Ball& ball);

// Players.
extern const int32_t beatsTable[4][4];
void PlayerPlace();
void PlayerRoundReset(Player& player);
void PlayerTake(Player& player);
void StackPush(Player& player, Ball& ball);
void StackScore();
void PlayerShoot(Player& player);

// Duel and result.
void MatchDuel();
void ShotMeet();
void ShotHit();
void MatchResult();

// Match drawing.
void DrawBackground();
void DrawBody(Player& player);
void DrawBodyFx(Player& player);
void DrawShot(Player& player);
void DrawFiredMark(Player& player);
void DrawRing();
void DrawStacks();
void DrawScores();
void DrawTimer();
void DrawWins(Player& player, int x, int y);
bool LineStep(int32_t& x, int32_t& y, int tx, int ty, int n);
// Non-zero: balls and shots carry a shape for their colour (match_draw.cpp).
extern uint8_t colourMarks;
// Where the accessory sheet keeps the marked balls: (16 colour, kMarkedBallsY).
constexpr int kMarkedBallsY = 384;
// The captions and the banner, and the whole scene of each match state.
void DrawRoundCaption();
void DrawStartCaption();
void DrawBanner();
void DrawFadeInScene();
void DrawRoundStartScene();
void DrawReadyScene();
void DrawPlayScene();
void DrawWindUpScene();
void DrawTravelScene();
void DrawResultScene();
void DrawFadeOutScene();

// CPU opponent.
extern const int32_t advantageTable[4][4];
void CpuTake(Player& cpu, Player& opponent);
void CpuShoot(Player& cpu, Player& opponent);
int CpuCountColour(int colour);
int CpuBestSum(int colour, int k);
int CpuOppBest(const Player& opponent, int colour);

// The CPU's level (cpu_level.cpp): arcade is the CPU as it always was.
enum : int32_t { kCpuArcade = 0, kCpuNormal = 1, kCpuEasy = 2, kCpuLevels = 3 };
extern int32_t cpuLevel;
// Whether the ball in reach has been there long enough for the CPU to see it.
bool CpuNoticesReach(const Player& cpu);
// Whether the CPU grabs the ball in reach without judging it.
bool CpuReachesWrongly(const Player& cpu);
// Whether the CPU holds a full stack back while the player could still beat it.
bool CpuWaitsForShot();
// Whether the CPU chooses its balls against the player's stack.
bool CpuReadsYourStack();
// The sum of a full stack's numbers that a CPU which does not wait shoots at
// once; a weaker stack it shoots only in the last seconds.
int32_t CpuShootAtSum();
// "arcade", "normal", "easy"; nullptr for a level that does not exist.
const char* CpuLevelName(int32_t level);
// The level of a name, or -1.
int32_t CpuLevelByName(const std::string& name);

// Title screen.
bool TitleFrame();
bool TitleLoad();
void TitleReset();
void TitleTick();
void TitleUnload();
