// Browser key events as the keystrokes of a PC keyboard. Plain C++, so that the mapping is
// tested in the native build too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace mukha {

// The keystroke of a key event: `key` is KeyboardEvent.key (the character the key types,
// or the name of a key that types none) and `code` is KeyboardEvent.code (the physical
// key). A typed character gets its character code (ASCII, Cyrillic in code page 866) and
// the PC scan code of the key; arrows, Enter, Esc, Backspace, Tab, the editing and function
// keys F1..F9 get the codes a PC keyboard sends (the keypad without Num Lock names arrows
// too). The game's letter keys H, K, M and P go by their place: where the layout types no
// Latin letter on them (a Cyrillic layout) they type the capitals H, K, M and P, so that
// they steer as on a Latin layout with Shift; every other key types its character. Nothing
// for keys a PC has no code for (modifiers, dead keys, other characters).
std::optional<Keystroke> KeystrokeForDomKey(std::string_view key, std::string_view code);

// The PC (set 1) scan code of the physical key `code`, 0 if none.
std::uint8_t PcScanCodeForDomCode(std::string_view code);

}  // namespace mukha
