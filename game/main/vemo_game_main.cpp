// The game program: the program runner around this game's application, made once the display
// is up.
#include <memory>

#include "frame/app/program_runner.h"
#include "game/app/vemo_app.h"

int main(int argc, char** argv) {
  return RunProgram(argc, argv, [] { return std::make_unique<CVemoApp>(); });
}
