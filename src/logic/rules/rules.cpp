/*
 * Holds the rules screen's lines as code page 866 constants, some of them checked at compile time,
 * draws them once and then animates the fly until a leaving key arrives. RulesFly and the block in
 * the fly's save slot belong together: a step restores at the old position, moves, saves at the
 * new one and only then draws.
 */
#include "rules/rules.h"

#include "platform/platform.h"
#include "rules/cp866.h"
#include "rules/font.h"
#include "sprites/sprites.h"

namespace mukha {

RulesFlyPosition RulesFly;

namespace {

// The texts as the screen shows them, spaces included; stored as code page 866.
constexpr auto RulesHeading = Cp866(u8"  ПРАВИЛА ИГРЫ");
constexpr auto Rules1 = Cp866(u8" ЗОЛЬВЕНДОКЕЛЬ ЛЕТИТ МСТИТЬ ЗА ТО,");
constexpr auto Rules2 = Cp866(u8"ЧТО ЕЕ ПРИБИЛА ЗЛАЯ ЗЕЛЕНАЯ И КРО-");
constexpr auto Rules3 = Cp866(u8"ВОЖАДНАЯ ЛЯГУШКА. НА ЕЕ ПУТИ СТОЯТ");
constexpr auto Rules4 = Cp866(u8"ЗЛЫЕ И КРОВОЖАДНЫЕ  МОНСТРЫ . МУХА");
constexpr auto Rules5 = Cp866(u8"ДОЛЖНА СТРЕЛЬНУТЬ СЛИЗИСТОЙ ЛЕЧИН-");
constexpr auto Rules6 = Cp866(u8"КОЙ В ЗЛОГО МОНСТРА , И ЗА ЭТО ОНА");
constexpr auto Rules7 = Cp866(u8"ПОЛУЧИТ ОДНО ОЧКО. КОГДА МУХА УБЬ-");
constexpr auto Rules8 = Cp866(u8"ЕТ 100 МОНСТРОВ ПРИДЕТ ЛЯГУШКА.");
constexpr auto AboutHeading = Cp866(u8"    О ИГРЕ");
// The credits: who made the game, what with, and when.
constexpr auto Author = Cp866(u8"АВТОРЫ - КОМАНДА РАЗРАБОТЧИКОВ МУХИ");
constexpr auto Tool = Cp866(u8"ИГРА НАПИСАНА НА СИ ПЛЮС ПЛЮС И СДЛ");
constexpr auto Date = Cp866(u8"ВЕРСИЯ 2.0, ДАТА ВЫПУСКА - 15.11.96");

// Every character is a space or has a glyph.
constexpr bool Drawable(std::string_view text) {
  for (char c : text)
    if (c != ' ' && GlyphFor(static_cast<std::uint8_t>(c)) == NoGlyph) return false;
  return true;
}

// A character without a glyph would only leave a blank cell on the screen; here it stops the
// build. At x 10 and pitch 8, character 35 starts at 10 + 35 * 8 = 290.
constexpr bool CreditLine(std::string_view text) {
  return text.size() == 35 && Drawable(text);
}
static_assert(CreditLine(Author) && CreditLine(Tool) && CreditLine(Date),
              "a credit line is not 35 drawable characters");
static_assert(Date.View().substr(27) == "15.11.96", "the last credit line ends with the date");

}  // namespace

// Leading spaces in the headings take cells too: the first heading's first letter is character 3,
// so it lands at 76 + 3 * 8 = 100.
const std::array<RulesLine, 13> RulesText = {{
    {76, 20, 8, RulesHeading},
    {10, 35, 8, Rules1},
    {10, 45, 8, Rules2},
    {10, 55, 8, Rules3},
    {10, 65, 8, Rules4},
    {10, 75, 8, Rules5},
    {10, 85, 8, Rules6},
    {10, 95, 8, Rules7},
    {10, 105, 8, Rules8},
    {76, 120, 9, AboutHeading},
    {10, 135, 8, Author},
    {10, 145, 8, Tool},
    {10, 155, 8, Date},
}};

void WanderFly() {
  // Each test sees the value the one before it left.
  if (RulesFly.x < 300) RulesFly.x = static_cast<std::int16_t>(RulesFly.x + Random(5));
  // From 299 the line above can reach 303, and from 6 this one can reach 2, which gives the limits
  // of x.
  if (RulesFly.x > 5) RulesFly.x = static_cast<std::int16_t>(RulesFly.x - Random(5));
  if (RulesFly.y > 100) RulesFly.y = static_cast<std::int16_t>(RulesFly.y - Random(3));
  if (RulesFly.y < 180) RulesFly.y = static_cast<std::int16_t>(RulesFly.y + Random(3));
}

void ShowRules() {
  LoadSprites();
  for (const RulesLine& line : RulesText)
    DrawText(line.x, line.y, line.pitch, line.text);
  RulesFly = {150, 160};
  // Saved after the text and before the first fly, so the slot holds letters without a fly in
  // them.
  SaveUnder(RulesFlySlot, RulesFly.x, RulesFly.y);

  std::uint8_t key = 0;
  while (key != KeyCodeEsc && key != KeyCodeEnter && key != KeyCodeSpace) {
    // Must come before WanderFly, while RulesFly still names the place the block was saved from.
    RestoreUnder(RulesFlySlot, RulesFly.x, RulesFly.y);
    WanderFly();
    SaveUnder(RulesFlySlot, RulesFly.x, RulesFly.y);
    DrawFly(RulesFly.x, RulesFly.y);
    WaitTicks(1);
    // Any other key is read and dropped, and the fly goes on.
    if (KeyPressed()) key = ReadKey();  // one key per step
  }
}

}  // namespace mukha
