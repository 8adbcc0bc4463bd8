// picture-sheet OUT.png: renders every built-in picture, enlarged, into one PNG.
#include <cstdio>
#include <string>

namespace mukha::sheet {
int Render(const std::string& path);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture-sheet OUT.png\n");
    return 2;
  }
  return mukha::sheet::Render(argv[1]);
}
