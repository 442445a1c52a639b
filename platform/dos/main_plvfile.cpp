#include "platform/dos/run_time.h"
#include "plvfile/program.h"

namespace dos {
void ProgramMain() {
  plvfile::PlvfileMain();
}
}  // namespace dos
