// A keystroke as one number, for the key mapping tables of the tests.
#pragma once

#include <optional>

#include "platform/host.h"

namespace mukha {

// Character code then scan code, as charCode * 256 + scanCode; -1 for no keystroke.
inline int Code(std::optional<Keystroke> key) {
  return key ? key->charCode * 256 + key->scanCode : -1;
}

}  // namespace mukha
