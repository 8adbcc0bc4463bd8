// Descriptors 0, 1 and 2 as the program starts.
#pragma once

namespace mukha {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or
// connection opened later takes its number: with stdout closed, the X11 connection would
// otherwise become descriptor 1 and the exit banner would be written into it, and a sound
// trace would catch the banner or the error messages. Each is opened the other way round
// from its use (stdin for writing, stdout and stderr for reading), so writing to a closed
// stdout or stderr still fails as before. Call it first, before anything opens a file.
// Returns false if /dev/null cannot be opened.
bool OpenClosedStandardDescriptors();

}  // namespace mukha
