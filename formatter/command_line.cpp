#include "formatter/command_line.h"

#include "formatter/system_track.h"
#include "platform/console.h"
#include "platform/runtime.h"

namespace formatter {

namespace {

// Longer parameters are no drive and no option; they are cut to this, which
// keeps them longer than either.
constexpr uint16_t kParamCapacity = 16;

void UpperCase(char* text) {
  for (; *text != 0; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

}  // namespace

void ShowUsage(const Build& build) {
  platform::WriteText("Usage:");
  platform::WriteLineEnd();
  platform::WriteText(build.usageLine);
  platform::WriteLineEnd();
  platform::EndProgram(0);
}

FormatChoice ParseOption(const Build& build, const char* text) {
  FormatChoice choice = FormatChoice::Max;
  if (!FormatChoiceNamed(text, choice)) ShowUsage(build);
  return choice;
}

CommandLine ParseCommandLine(const Build& build) {
  CommandLine line{0, FormatChoice::Max};
  bool driveSeen = false;
  bool optionSeen = false;
  const uint8_t count = platform::ParamCount();
  for (uint8_t i = 1; i <= count; ++i) {
    char param[kParamCapacity + 1];
    if (!platform::ParamStr(i, param, sizeof param)) ShowUsage(build);
    UpperCase(param);
    if (param[0] != 0 && param[1] == ':' && param[2] == 0) {
      // Any character from A on names a drive; whether the BIOS knows it is
      // for the drive check to say.
      if (driveSeen || static_cast<uint8_t>(param[0]) < 'A') ShowUsage(build);
      line.targetDrive = static_cast<uint8_t>(static_cast<uint8_t>(param[0]) - 'A');
      driveSeen = true;
    } else if (param[0] == '/') {
      if (optionSeen) ShowUsage(build);
      line.formatChoice = ParseOption(build, param + 1);
      optionSeen = true;
    } else {
      ShowUsage(build);
    }
  }
  if (!driveSeen) ShowUsage(build);
  return line;
}

}  // namespace formatter
