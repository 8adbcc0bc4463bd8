// The eleven title letters, and the title as the screen shows it, letter by letter.
#include "title/title.h"

#include <string>

#include "sheet.h"

namespace mukha::sheet {
namespace {

Group MakeTitleGroup() {
  LoadTitleLetters();
  Group group{"title letters", {}};
  for (int k = 0; k < TitleLetterCount; ++k) {
    group.pictures.push_back(
        FromColumns(std::to_string(k), TitleLetter[k].data(), TitleLetterSize, TitleLetterSize));
  }
  return group;
}

const Registration registration{20, MakeTitleGroup};

}  // namespace
}  // namespace mukha::sheet
