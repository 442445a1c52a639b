#include "formatter/build.h"
#include "platform/dos/run_time.h"

namespace dos {
void ProgramMain() {
  formatter::PlvquickMain();
}
}  // namespace dos
