#include "sdl/keymap.h"

#include <array>
#include <bit>

namespace mukha {

namespace {

// SDL numbers the keys by their USB HID usage, as the maps do.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_KP_8 == 96 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231);
// And the gamepad's buttons as PadButton does, up to the sticks' directions.
constexpr bool SameNumber(SDL_GameControllerButton sdl, PadButton ours) {
  return static_cast<int>(sdl) == static_cast<int>(ours);
}
static_assert(SameNumber(SDL_CONTROLLER_BUTTON_A, PadSouth) &&
              SameNumber(SDL_CONTROLLER_BUTTON_START, PadStart) &&
              SameNumber(SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp) &&
              SameNumber(SDL_CONTROLLER_BUTTON_TOUCHPAD, PadTouchpad) &&
              SameNumber(SDL_CONTROLLER_BUTTON_MAX, PadLeftStickLeft));

std::uint8_t HeldModifiers(std::uint16_t modifiers) {
  std::uint8_t held = 0;
  if (modifiers & KMOD_SHIFT) held |= ModShift;
  if (modifiers & KMOD_CTRL) held |= ModCtrl;
  if (modifiers & KMOD_ALT) held |= ModAlt;
  return held;
}

}  // namespace

std::optional<Action> KeyBindings::ForKey(SDL_Scancode key, std::uint16_t modifiers) const {
  const std::uint8_t held = HeldModifiers(modifiers);
  std::optional<Action> found;
  int needs = -1;
  for (const Action action : AllActions) {
    for (const Input& input : keys_.Of(action)) {
      if (input.code != key || (input.mods & ~held) != 0 || std::popcount(input.mods) <= needs)
        continue;
      found = action;
      needs = std::popcount(input.mods);
    }
  }
  return found;
}

bool KeyBindings::Silenced(SDL_Scancode key) const {
  for (const Action action : AllActions) {
    for (const Input& input : DefaultKeys().Of(action))
      if (input.code == key) return true;
  }
  return false;
}

std::optional<Action> KeyBindings::ForButton(int button) const {
  return buttons_.Holder(Input{static_cast<std::uint16_t>(button), 0});
}

namespace {

struct KeyPair {
  SDL_Keycode sdl;
  Keystroke pc;
};

// The keys that type no character, with the keystroke a PC keyboard gives for them: a
// character code only for Backspace and Tab, a scan code for every one. (The arrows, Enter
// and Esc are the game's keys, which the map gives their actions.)
constexpr KeyPair NonCharacterKeys[] = {
    {SDLK_BACKSPACE, {8, 14}}, {SDLK_TAB, {9, 15}},    {SDLK_HOME, {0, 71}},
    {SDLK_END, {0, 79}},       {SDLK_PAGEUP, {0, 73}}, {SDLK_PAGEDOWN, {0, 81}},
    {SDLK_INSERT, {0, 82}},    {SDLK_DELETE, {0, 83}}, {SDLK_F1, {0, 59}},
    {SDLK_F2, {0, 60}},        {SDLK_F3, {0, 61}},     {SDLK_F4, {0, 62}},
    {SDLK_F5, {0, 63}},        {SDLK_F6, {0, 64}},     {SDLK_F7, {0, 65}},
    {SDLK_F8, {0, 66}},        {SDLK_F9, {0, 67}},
};

// The keypad with Num Lock off: the editing keys printed on it (its arrows are the map's).
constexpr KeyPair KeypadKeys[] = {
    {SDLK_KP_7, {0, 71}}, {SDLK_KP_1, {0, 79}}, {SDLK_KP_9, {0, 73}},
    {SDLK_KP_3, {0, 81}}, {SDLK_KP_0, {0, 82}}, {SDLK_KP_PERIOD, {0, 83}},
};

template <std::size_t N>
std::optional<Keystroke> Find(const KeyPair (&table)[N], SDL_Keycode key) {
  for (const KeyPair& pair : table)
    if (pair.sdl == key) return pair.pc;
  return std::nullopt;
}

}  // namespace

std::optional<Keystroke> KeystrokeForKey(SDL_Keycode key, std::uint16_t modifiers) {
  if (auto stroke = Find(NonCharacterKeys, key)) return stroke;
  // With Num Lock on the keypad types digits, which arrive as text.
  if (modifiers & KMOD_NUM) return std::nullopt;
  return Find(KeypadKeys, key);
}

namespace {

struct ScanCodePair {
  SDL_Scancode sdl;
  std::uint8_t pc;
};

// The keys that type characters, with the scan code a PC keyboard sends for them (set 1, the
// make code); the keypad's keys as they are with Num Lock on.
constexpr ScanCodePair PcScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_SPACE, 0x39},
    // The keypad. Its Enter and / send the main keys' codes behind a prefix byte, which the
    // keyboard buffer never held.
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
};

// The table above indexed by SDL's scan code; 0 for a key not in it.
constexpr auto PcScanCodeBySdl = [] {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
  for (const ScanCodePair& pair : PcScanCodes)
    table[pair.sdl] = pair.pc;
  return table;
}();

}  // namespace

std::uint8_t PcScanCode(SDL_Scancode code) {
  const auto index = static_cast<std::size_t>(code);
  return index < PcScanCodeBySdl.size() ? PcScanCodeBySdl[index] : 0;
}

void StickAxis::Update(int value) {
  negative = negative ? value < -ReleaseAt : value <= -PressAt;
  positive = positive ? value > ReleaseAt : value >= PressAt;
}

void KeyRepeat::Press(long source, Keystroke key, std::int64_t nowNs) {
  held_ = true;
  source_ = source;
  key_ = key;
  next_ = nowNs + delay_;
}

void KeyRepeat::Release(long source) {
  if (held_ && source == source_) held_ = false;
}

std::optional<Keystroke> KeyRepeat::Due(std::int64_t nowNs) {
  if (!held_ || nowNs < next_) return std::nullopt;
  constexpr int MaxCatchUp = 3;
  if (nowNs - next_ > MaxCatchUp * interval_) next_ = nowNs - MaxCatchUp * interval_;
  next_ += interval_;
  return key_;
}

std::optional<std::int64_t> KeyRepeat::NextNs() const {
  if (!held_) return std::nullopt;
  return next_;
}

}  // namespace mukha
