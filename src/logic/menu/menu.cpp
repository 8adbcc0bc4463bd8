/*
 * Paints the main menu and turns key presses into a choice. LoadMenuLabels converts the caption
 * drawings into palette bytes in MenuLabel, and the caption procedures read them from there, so it
 * has to run first. RunMainMenu then paints the buttons, lays the captions over them and polls the
 * keyboard until Enter. MenuSelection holds the highlight throughout; the press animation takes
 * its caption from it.
 */
#include "menu/menu.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace mukha {

std::array<MenuLabelBitmap, MenuEntries> MenuLabel{};
std::uint8_t MenuSelection = 0;

// PressMenuButton works out the offset as entry * 20 instead of reading it here, so the two must
// agree.
const std::array<MenuEntryPlace, MenuEntries> MenuPlaces = {{
    {0, 125, 115},   // START GAME
    {20, 138, 135},  // INFO
    {40, 138, 155},  // EXIT
}};

namespace {

// The captions as they look: one string per row v, one character per column u.
// . is transparent, B the blue shadow (46), Y the yellow letters (80). Rows 6..15 are empty.
constexpr int CaptionRows = 6;
using Caption = std::array<std::string_view, CaptionRows>;

// clang-format off
constexpr std::array<Caption, MenuEntries> Captions = {{
    {".YY.YYY..Y..YY..YYY...YYY...Y..Y...Y.YY",
     "BY.BBY..Y.YBY.YBBY...BYB...Y.YBYY.YYBY.",
     "BYY.BY.BYBYBYY..BY...BY.YYBYBYBYBYBYBYY",
     "BBY.BY.BYYYBYBY.BY...BYBBYBYYYBYB.BYBY.",
     ".YY.BY.BYBYBYBY.BY...BYYYYBYBYBY..BYBYY",
     "BB..B..B.B.B.B..B....BBBB.B.B.B...B.BB."},
    {".Y.Y..Y.YY..Y.",
     "BYBYY.YBY..Y.Y",
     "BYBYBYYBYYBYBY",
     "BYBYBBYBY.BYBY",
     "BYBY.BYBY.BBY.",
     "B.B..B.B...B.."},
    {".YY.Y.Y.Y.YYY",
     "BY.BYBYBYBBY.",
     "BYYB.Y.BY.BY.",
     "BY..Y.YBY.BY.",
     "BYYBYBYBY.BY.",
     "BB.B.B.B..B.."},
}};
// clang-format on

constexpr std::uint8_t CaptionColour(char c) {
  switch (c) {
    case 'B':
      return 46;
    case 'Y':
      return 80;
    default:
      return 0;
  }
}

// Checked at compile time because LoadMenuLabels indexes by column without a bound of its own: a
// row wider than 41 would run past its bitmap.
constexpr bool CaptionsWellFormed() {
  for (const Caption& caption : Captions) {
    for (std::string_view row : caption) {
      if (row.size() != caption[0].size() || row.size() > MenuLabelWidth) return false;
      for (char c : row)
        if (c != '.' && CaptionColour(c) == 0) return false;
    }
  }
  return true;
}
static_assert(CaptionsWellFormed(), "a caption row is of another width or holds another key");

constexpr int ButtonLeft = 120, ButtonRight = 170, ButtonTop = 110, ButtonHeight = 16;

// Paints the pixels x0..x1, y0..y1 (inclusive) that lie on the Screen, a row at a time.
void FillRect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, ScreenWidth - 1);
  y1 = std::min(y1, ScreenHeight - 1);
  // A rectangle wholly off the Screen comes out of the clipping with its bounds crossed; the
  // memset length below could then be negative and turn into a huge size.
  if (x0 > x1 || y0 > y1) return;
  for (int y = y0; y <= y1; ++y)
    std::memset(&Screen[static_cast<std::size_t>(y * ScreenWidth + x0)], colour,
                static_cast<std::size_t>(x1 - x0 + 1));
  MarkWritten(x0, y0, x1, y1);
}

}  // namespace

void LoadMenuLabels() {
  for (int k = 0; k < MenuEntries; ++k) {
    for (int v = 0; v < CaptionRows; ++v) {
      const std::string_view row = Captions[k][v];
      for (int u = 0; u < static_cast<int>(row.size()); ++u) {
        const std::uint8_t colour = CaptionColour(row[u]);
        // Column 1 of START GAME's top row is Y, so byte 1 * 16 + 0 = 16 becomes 80. Dots are
        // skipped and stay 0, which DrawMenuLabel takes as transparent.
        if (colour != 0) MenuLabel[k][u * MenuLabelHeight + v] = colour;
      }
    }
  }
}

void DrawMenuButton(std::uint8_t shade, std::uint8_t offset) {
  const int t = ButtonTop + offset;
  // Each layer covers the one before it but for its ring, so the whole block is painted.
  FillRect(ButtonLeft, t, ButtonRight, t + ButtonHeight - 1, static_cast<std::uint8_t>(11 - shade));
  FillRect(ButtonLeft + 1, t + 1, ButtonRight - 1, t + ButtonHeight - 2,
           static_cast<std::uint8_t>(13 - shade));
  FillRect(ButtonLeft + 2, t + 2, ButtonRight - 2, t + ButtonHeight - 3,
           static_cast<std::uint8_t>(15 - shade));
}

void DrawMenuLabel(int label, int x, int y, int shift) {
  if (label < 0 || label >= MenuEntries) return;
  const MenuLabelBitmap& bitmap = MenuLabel[label];
  for (int v = 0; v < MenuLabelHeight; ++v) {
    for (int u = 0; u < MenuLabelWidth; ++u) {
      const std::uint8_t p = bitmap[u * MenuLabelHeight + v];
      // Transparency is tested before the shift. With shift 4 the letters go from 80 to 76 and the
      // shadow from 46 to 42.
      if (p != 0) PutPixel(x + u, y + v, static_cast<std::uint8_t>(p - shift));
    }
  }
}

void ShowMenuSelection(std::uint8_t selection) {
  if (selection >= MenuEntries) return;
  for (int k = 0; k < MenuEntries; ++k) {
    // The captions cover the same pixels at either shift, so this also clears the old highlight
    // without repainting a button.
    DrawMenuLabel(k, MenuPlaces[k].labelX, MenuPlaces[k].labelY, k == selection ? 4 : 0);
  }
}

void ShadeMenuLabel(std::uint8_t selection, std::uint8_t step) {
  if (selection >= MenuEntries) return;
  DrawMenuLabel(selection, MenuPlaces[selection].labelX, MenuPlaces[selection].labelY, step + 4);
}

void PressMenuButton(std::uint8_t entry) {
  const auto offset = static_cast<std::uint8_t>(entry * 20);
  // Shade 11 is the limit: the outer ring, 11 - shade, reaches 0 there, and one more would wrap to
  // 255.
  for (std::uint8_t a = 0; a <= 11; ++a) {
    DrawMenuButton(a, offset);
    // The button's fill has just covered the caption, so it is drawn again at every step.
    ShadeMenuLabel(MenuSelection, a);
    WaitTicks(1);
  }
  WaitTicks(2);
  // Counts in int because an unsigned a would always be >= 0 and the loop would never end.
  for (int a = 11; a >= 0; --a) {
    DrawMenuButton(static_cast<std::uint8_t>(a), offset);
    ShadeMenuLabel(MenuSelection, static_cast<std::uint8_t>(a));
    WaitTicks(1);
  }
}

void RunMainMenu(std::uint8_t& choice) {
  MenuSelection = 0;
  std::uint8_t key = 0;
  LoadMenuLabels();
  for (const MenuEntryPlace& place : MenuPlaces)
    DrawMenuButton(0, place.buttonOffset);
  ShowMenuSelection(MenuSelection);

  // Arrows arrive as 0 and then their scan code; only the last code of a burst counts, so
  // the capitals H and P steer as well.
  while (key != KeyCodeEnter) {
    if (!KeyPressed()) continue;
    while (KeyPressed())
      key = ReadKey();
    if (key == KeyCodeUp) {
      // The highlight stops at either end instead of wrapping round; the new value is stored
      // before the redraw uses it.
      if (MenuSelection > 0) ShowMenuSelection(--MenuSelection);
    } else if (key == KeyCodeDown) {
      if (MenuSelection < MenuEntries - 1) ShowMenuSelection(++MenuSelection);
    } else if (key == KeyCodeEnter) {
      PressMenuButton(MenuSelection);
    }
  }
  // Reached only after the press animation has run to its end.
  choice = MenuSelection;
}

}  // namespace mukha
