#include "shell/program.h"

namespace shell {

void PlovexMain() {}

}  // namespace shell
