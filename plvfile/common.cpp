#include "floppy/floppy.h"
#include "plvfile/commands.h"
#include "plvfile/names.h"
#include "plvfile/output.h"

namespace plvfile {

uint8_t DriveOfImage(const char* image, uint8_t position) {
  const char letter =
      image[0] >= 'a' && image[0] <= 'z' ? static_cast<char>(image[0] - 32) : image[0];
  if (letter >= 'A' && letter <= 'D' && image[1] == ':' && image[2] == 0) {
    return static_cast<uint8_t>(letter - 'A');
  }
  return position;
}

bool IsSclName(const char* name) {
  uint16_t n = 0;
  while (name[n] != 0) ++n;
  if (n < 4) return false;
  const char* end = name + n - 4;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return end[0] == '.' && lower(end[1]) == 's' && lower(end[2]) == 'c' && lower(end[3]) == 'l';
}

bool FileArgument(const Request& request, const char* text, char* name8, char& type) {
  const NameError error = ParseName(text, true, name8, type);
  if (error == NameError::None) return true;
  UsageFailure(request, NameErrorText(error), text);
  return false;
}

CopyMotor::CopyMotor(transfer::CopyMode mode) : saved_(floppy::DiskParams().motorOffTicks) {
  if (mode == transfer::CopyMode::Tasword) {
    floppy::DiskParams().motorOffTicks = transfer::kTaswordMotorOffTicks;
  }
}

CopyMotor::~CopyMotor() {
  floppy::DiskParams().motorOffTicks = saved_;
}

uint8_t UsageFailure(const Request& request, const char* what, const char* argument) {
  Message(CommandName(request.command), what, argument);
  return exit_status::kUsage;
}

}  // namespace plvfile
