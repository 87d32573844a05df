// vemo-frame: the platform frame as a program, started by the hall with the launch record.
#include <memory>

#include "frame/app/program_runner.h"
#include "tools/frame_probe/probe_app.h"
#include "tools/frame_probe/probe_clock.h"

int main(int argc, char** argv) {
  const std::unique_ptr<CProbeClock> clock = CProbeClock::FromEnvironment();
  return RunProgram(argc, argv, [] { return std::make_unique<CFrameProbeApp>(); });
}
