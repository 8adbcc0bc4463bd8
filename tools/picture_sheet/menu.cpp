// The three menu captions, as loaded and as the highlight shades them.
#include "menu/menu.h"

#include <string>

#include "sheet.h"

namespace mukha::sheet {
namespace {

Group MakeMenuGroup() {
  LoadMenuLabels();
  Group group{"menu captions", {}};
  for (int shift : {0, 4, 15}) {
    for (int k = 0; k < MenuEntries; ++k) {
      MenuLabelBitmap shaded = MenuLabel[k];
      for (auto& p : shaded)
        if (p != 0) p = static_cast<std::uint8_t>(p - shift);
      group.pictures.push_back(FromColumns(std::to_string(k) + " shift " + std::to_string(shift),
                                           shaded.data(), MenuLabelWidth, MenuLabelHeight));
    }
  }
  return group;
}

const Registration registration{30, MakeMenuGroup};

}  // namespace
}  // namespace mukha::sheet
