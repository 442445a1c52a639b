// The build settings of plvinit.
#include "formatter/build.h"

namespace formatter {

const Build kPlvinit = {"  plvinit d: [/MAX] [/40S] [/40D] [/80S] [/80D]", 4,
                        FormatBit(FormatChoice::Double80), floppy::kInterleavedOrder};

void PlvinitMain() {
  RunFormatter(kPlvinit);
}

}  // namespace formatter
