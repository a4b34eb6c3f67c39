// Drawing into the front layer with the game's font and art.
#include <algorithm>
#include <cstring>

#include "front/front.h"
#include "platform/front_layer.h"
#include "platform/host.h"

Sheet sheetFront = {nullptr, plat::kFrontWidth, plat::kFrontHeight, "", 1};

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr uint8_t kInk = 7;    // the font's white
constexpr int kPanelColour = 15;  // navy, the game's dark fields
constexpr int kEdgeColour = 10;   // dark grey, the game's outlines
constexpr int kPad = 4;

// The layer's colours are the game's own, unfaded.
void TakeColours() {
  plat::PaletteEntry colours[plat::kFrontColours];
  std::memcpy(colours, palBase.entry, sizeof(colours));
  plat::SetFrontColours(colours);
}

// The font draws white; other colours are the same glyphs recoloured.
void Recolour(int x, int y, int w, int h, int colour) {
  plat::Surface* s = sheetFront.surface;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + w, s->Width()), bottom = std::min(y + h, s->Height());
  for (int row = top; row < bottom; ++row) {
    uint8_t* p = s->Pixels() + static_cast<size_t>(row) * s->Pitch();
    for (int col = left; col < right; ++col) {
      if (p[col] == kInk) p[col] = static_cast<uint8_t>(colour);
    }
  }
}

}  // namespace

void FrontClear() {
  if (!sheetFront.surface) {
    sheetFront.surface = plat::FrontSurface();
    sheetFront.surface->SetColourKey(0);
  }
  TakeColours();
  if (front.used) DDFillRect(sheetFront, 0, 0, plat::kFrontWidth, plat::kFrontHeight, 0);
  front.used = false;
}

int FrontTextWidth(const std::string& text) { return static_cast<int>(text.size()) * kCellWidth; }

void FrontText(int x, int y, const std::string& text, int colour) {
  // The font's text breaks lines at ':' and swallows '@', '^' and '$'.
  std::string safe = text;
  for (char& c : safe) {
    if (c == ':' || c == '@' || c == '^' || c == '$') c = ' ';
  }
  // The capitals' top row is the cell's third: y is where capitals begin.
  // Texts never overlap, so recolouring the white of the text's cells
  // recolours only the text.
  DDDrawText(sheetFront, x, y - 2, kCellWidth, kCellHeight, sheetFont, safe.c_str());
  if (colour != kInk) Recolour(x, y - 2, FrontTextWidth(safe), kCellHeight, colour);
  front.used = true;
}

void FrontPanel(int x, int y, int w, int h) {
  DDFillRect(sheetFront, x, y, w, h, kEdgeColour);
  DDFillRect(sheetFront, x + 1, y + 1, w - 2, h - 2, kPanelColour);
  front.used = true;
}

plat::Rect FrontShown() {
  const plat::Rect r = host::ShownArea();
  return plat::Rect{std::max(r.left, 0), std::max(r.top, 0), std::min<int32_t>(r.right, 320),
                    std::min<int32_t>(r.bottom, 240)};
}

void FrontCentredPanel(const std::vector<std::string>& lines, int cx, int cy, int colour) {
  int width = 0;
  for (const std::string& l : lines) width = std::max(width, FrontTextWidth(l));
  const int h = static_cast<int>(lines.size()) * kFrontLineHeight + 2 * kPad;
  const int w = width + 2 * kPad;
  const int x = cx - w / 2, y = cy - h / 2;
  FrontPanel(x, y, w, h);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lx = cx - FrontTextWidth(lines[i]) / 2;
    FrontText(lx, y + kPad + static_cast<int>(i) * kFrontLineHeight, lines[i],
              i == 0 ? colour : kInk);
  }
}

std::vector<std::string> FrontWrap(const std::string& text, int width) {
  const size_t most = static_cast<size_t>(std::max(width / kCellWidth, 1));
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > most) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void FrontCopyArt(int x, int y, int w, int h, Sheet& from, int sx, int sy) {
  if (!from.surface) return;
  DDBltClip(sheetFront, x, y, w, h, from, sx, sy, 1);
  front.used = true;
}
