// The build settings of plvquick.
#include "formatter/build.h"

namespace formatter {

const Build kPlvquick = {"  plvquick a: [/MAX] [/40S] [/40D] [/80S] [/80D]", 1,
                         FormatBit(FormatChoice::Single40) | FormatBit(FormatChoice::Double40),
                         floppy::kSequentialOrder};

void PlvquickMain() {
  RunFormatter(kPlvquick);
}

}  // namespace formatter
