#include "formatter/build.h"
#include "platform/hosted/host_program.h"

int main(int argc, char** argv) {
  hosted::ProgramInfo info{"plvquick", "a: [/MAX | /40S | /40D | /80S | /80D]",
                           "Formats a floppy as an empty TR-DOS disk (sequential sectors).", true};
  info.lineProgram = true;
  return hosted::HostMain(info, argc, argv, formatter::PlvquickMain);
}
