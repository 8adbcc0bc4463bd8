// The proportion the 320x200 picture is shown in.
#pragma once

namespace mukha {

// FourThree: the 4:3 of a VGA monitor, each pixel 1.2 times as tall as wide. Square: square
// pixels, 320x200 as it is.
enum class AspectMode { FourThree, Square };

}  // namespace mukha
