// The program's version (the project's, in CMakeLists.txt), compiled into one file of its own
// so that a new version rebuilds nothing else.
#pragma once

namespace mukha {

extern const char ProgramVersion[];

}  // namespace mukha
