/*
 * Writes the game's globals for one frame as a single JSON line. Json only appends text, and the
 * section writers place their own commas and braces in a fixed order, so equal states give
 * byte-identical lines. Balls, pads and player parts are positional arrays without keys.
 */
#include "hosts/headless/state_line.h"

#include <cstdio>

#include "game/game.h"
#include "input/input.h"
#include "shell/shell.h"

namespace headless {
namespace {
struct Json {
  std::string out;
  void Raw(const char* s) { out += s; }
  void Int(long long v) { out += std::to_string(v); }
  void Key(const char* name, long long v) {
    out += '"';
    out += name;
    out += "\":";
    Int(v);
  }
  void Ints(std::initializer_list<long long> values) {
    out += '[';
    bool first = true;
    for (long long v : values) {
      if (!first) out += ',';
      first = false;
      Int(v);
    }
    out += ']';
  }
  void String(const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\u%04x", c);
        out += esc;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += '"';
  }
  void Strings(const std::vector<std::string>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      String(list[i]);
    }
    out += ']';
  }
};

void Title(Json& j) {
  j.Raw("\"title\":{");
  j.Key("phase", titlePhase);
  j.Raw(",");
  j.Key("state", titleState);
  j.Raw(",");
  j.Key("col", titleCursor.col);
  j.Raw(",");
  j.Key("row", titleCursor.row);
  j.Raw(",");
  j.Key("x", titleCursor.x);
  j.Raw(",");
  j.Key("y", titleCursor.y);
  j.Raw("}");
}

void Match(Json& j) {
  j.Raw("\"match\":{");
  const std::pair<const char*, long long> fields[] = {
      {"phase", matchPhase},     {"state", matchState},     {"stateFrames", stateFrames},
      {"ringAngle", ringAngle},  {"timeLeft", timeLeft},    {"winner", winner},
      {"redeal", redeal},        {"duelStep", duelStep},    {"duelFrames", duelFrames},
      {"resultStep", resultStep}, {"bannerShift", bannerShift}};
  bool first = true;
  // The first flag puts commas only between the pairs, which are written in the listed order.
  for (const auto& f : fields) {
    if (!first) j.Raw(",");
    first = false;
    j.Key(f.first, f.second);
  }
  j.Raw("}");
}

void Ring(Json& j) {
  j.Raw("\"ring\":[");
  // All eight ring balls, each as [colour, number, respawn, x, y].
  for (int i = 0; i < 8; ++i) {
    const Ball& b = ringBalls[i];
    if (i) j.Raw(",");
    j.Ints({b.colour, b.number, b.respawn, b.box.x, b.box.y});
  }
  j.Raw("]");
}

void OnePlayer(Json& j, const Player& p) {
  j.Raw("{");
  const std::pair<const char*, long long> fields[] = {
      {"side", p.side},         {"wins", p.wins},       {"fired", p.fired},
      {"count", p.stackCount},  {"colour", p.stackColour}, {"score", p.score},
      {"advantage", p.advantage}, {"cpuWait", p.cpuWait}, {"reachBall", p.reachBall}};
  // Every field gets a trailing comma, which holds up because "stack" always follows.
  for (const auto& f : fields) {
    j.Key(f.first, f.second);
    j.Raw(",");
  }
  j.Raw("\"stack\":[");
  // All three stack slots are written whatever the stack count, each as [colour, number, x, y,
  // targetX, targetY].
  for (int i = 0; i < 3; ++i) {
    const Ball& b = p.stack[i];
    if (i) j.Raw(",");
    j.Ints({b.colour, b.number, b.box.x, b.box.y, b.targetX, b.targetY});
  }
  j.Raw("],\"anim\":");
  j.Ints({p.anim.sequence, p.anim.step, p.anim.tick});
  j.Raw(",\"shot\":");
  j.Ints({p.shotX, p.shotY, p.shotSrcX, p.shotSrcY, p.shotState, p.shotTimer});
  j.Raw(",\"body\":");
  j.Ints({p.bodyState, p.bodyTimer});
  j.Raw("}");
}

void Pads(Json& j) {
  j.Raw("\"pads\":[");
  // Two pads, each as [dir, buttons, dirNumber, buttonLatch].
  for (int i = 0; i < 2; ++i) {
    if (i) j.Raw(",");
    j.Ints({pads[i].dir, pads[i].buttons, pads[i].dirNumber, pads[i].buttonLatch});
  }
  j.Raw("]");
}
}  // namespace

std::string StateLine(int frame, const std::vector<std::string>& sounds,
                      const std::vector<std::string>& traces) {
  Json j;
  // Reserving 1024 bytes up front spares most regrowth while the line is built.
  j.out.reserve(1024);
  j.Raw("{");
  j.Key("f", frame);
  j.Raw(",");
  j.Key("mode", nPlayMode);
  j.Raw(",");
  j.Key("palAnim", bPalAnim);
  j.Raw(",");
  Title(j);
  j.Raw(",");
  Match(j);
  j.Raw(",");
  Ring(j);
  j.Raw(",\"players\":[");
  OnePlayer(j, players[0]);
  j.Raw(",");
  OnePlayer(j, players[1]);
  j.Raw("],");
  Pads(j);
  j.Raw(",\"sounds\":");
  j.Strings(sounds);
  j.Raw(",\"traces\":");
  j.Strings(traces);
  // The newline makes each call exactly one line of the output file.
  j.Raw("}\n");
  return j.out;
}

}  // namespace headless
