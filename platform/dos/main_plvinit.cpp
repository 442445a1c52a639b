#include "formatter/build.h"
#include "platform/dos/run_time.h"

namespace dos {
void ProgramMain() {
  formatter::PlvinitMain();
}
}  // namespace dos
