// mukha: the program's run (shell/run.cpp) with this build's frontend.
#include "shell/run.h"

int main(int argc, char** argv) {
  return mukha::RunProgram(argc, argv, *mukha::MakeFrontend());
}
