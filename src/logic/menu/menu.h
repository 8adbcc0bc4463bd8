// The main menu: three red buttons START GAME, INFO and EXIT below the title, a highlight
// moved with the arrows, and a press animation on Enter.
#pragma once

#include <array>
#include <cstdint>

namespace mukha {

constexpr int MenuLabelWidth = 41;
constexpr int MenuLabelHeight = 16;
constexpr int MenuEntries = 3;

// One caption, stored column by column: byte u * 16 + v is column u, row v.
using MenuLabelBitmap = std::array<std::uint8_t, MenuLabelWidth * MenuLabelHeight>;

// The three captions (0 START GAME, 1 INFO, 2 EXIT), filled by LoadMenuLabels.
extern std::array<MenuLabelBitmap, MenuEntries> MenuLabel;
// The highlighted entry, 0..2; RunMainMenu starts it at 0.
extern std::uint8_t MenuSelection;

// Where each entry's button and caption stand.
struct MenuEntryPlace {
  std::uint8_t buttonOffset;  // the button's top row is 110 + offset
  std::int16_t labelX, labelY;
};
extern const std::array<MenuEntryPlace, MenuEntries> MenuPlaces;

// Runs the menu over the title and writes the choice: 0 play, 1 rules, 2 exit.
void RunMainMenu(std::uint8_t& choice);

// Fills the three captions; writes only their non-zero pixels, so filling again changes
// nothing.
void LoadMenuLabels();

// One button of 51x16 pixels at columns 120..170 with its top row at 110 + offset: an outer
// ring 11 - shade, an inner ring 13 - shade and a fill 15 - shade (0 is the brightest).
void DrawMenuButton(std::uint8_t shade, std::uint8_t offset);

// Draws caption `label` with its top-left corner at (x, y), each non-zero pixel lowered by
// `shift` palette indices (modulo 256); its zero pixels leave the screen alone.
void DrawMenuLabel(int label, int x, int y, int shift);

// Redraws the three captions: `selection` with shift 4, the others with shift 0. Any other
// value than 0..2 draws nothing.
void ShowMenuSelection(std::uint8_t selection);

// Draws the caption of `selection` at its place with shift step + 4.
void ShadeMenuLabel(std::uint8_t selection, std::uint8_t step);

// Darkens button `entry` and the highlighted caption over twelve ticks, holds two ticks and
// brightens them back over twelve, ending in the highlighted look.
void PressMenuButton(std::uint8_t entry);

}  // namespace mukha
