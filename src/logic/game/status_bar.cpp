#include "game/status_bar.h"

#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

constexpr int DigitSprite = 15;  // digit d is sprite 15 + d
constexpr int DigitPitch = 7;
constexpr int NumberTop = 9, NumberBottom = 19;

void Blank(int left, int right) {
  for (int y = NumberTop; y <= NumberBottom; ++y) {
    for (int x = left; x <= right; ++x)
      PutPixel(x, y, 0);
  }
}

// n in decimal at its natural width, without leading zeros, the first digit at x.
void DrawNumber(unsigned n, int x) {
  char digits[3];
  int count = 0;
  do {
    digits[count++] = static_cast<char>(n % 10);
    n /= 10;
  } while (n != 0 && count < 3);
  for (int i = 0; i < count; ++i) {
    DrawSprite(DigitSprite + digits[count - 1 - i], x + DigitPitch * i, NumberTop);
  }
}

}  // namespace

void ShowLives(std::uint8_t n) {
  DrawSprite(25, 10, 10);
  Blank(25, 40);
  // The lives never exceed 9; the % 10 only makes sure a digit sprite is drawn.
  DrawSprite(DigitSprite + n % 10, 25, NumberTop);
}

void ShowAmmo(std::uint16_t n) {
  DrawSprite(11, 120, 11);
  DrawSprite(12, 135, 11);
  Blank(150, 180);
  // Three digits fill the area; a larger count shows as 999.
  DrawNumber(n > 999 ? 999u : n, 152);
}

void ShowKills(std::uint8_t n) {
  DrawSprite(7, 250, 11);
  DrawSprite(8, 264, 11);
  Blank(270, 300);
  DrawNumber(n, 272);
}

}  // namespace mukha
