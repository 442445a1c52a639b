#include "platform/dos/run_time.h"
#include "shell/program.h"

namespace dos {
void ProgramMain() {
  shell::PlovexMain();
}
}  // namespace dos
