// put: PC files onto the disk, through the copy of the panels.
#include "plvfile/commands.h"
#include "plvfile/failures.h"
#include "plvfile/names.h"
#include "plvfile/output.h"
#include "transfer/copy_in.h"
#include "trdos/disk_layout.h"

namespace plvfile {

namespace {

// The TR-DOS name the copy offers for the source: the record's name up to
// its first zero byte, padded with blanks.
void OfferedName(const transfer::CopySource& source, char* name8) {
  uint8_t i = 0;
  for (; i < trdos::kNameLength && source.record.name[i] != 0; ++i)
    name8[i] = source.record.name[i];
  for (; i < trdos::kNameLength; ++i) name8[i] = ' ';
}

// One file; false when it failed, the message said.
bool PutOne(const Request& request, const char* path, const transfer::Dialogue& dialogue) {
  const char* image = request.positionals[0];
  ClearFailure();
  transfer::CopySource source;
  if (!transfer::OpenCopySource(request.mode, path, source, dialogue)) {
    ReportFailure(image, path, path);
    return false;
  }
  char name8[trdos::kNameLength];
  OfferedName(source, name8);
  if (request.as != nullptr) {
    char type = 0;
    ParseName(request.as, false, name8, type);  // checked before the first file
    if (type != 0) source.record.type = type;
  }
  if (AllBlanks(name8)) {
    transfer::DropCopySource(source);
    Message(image, path, "no TR-DOS name to offer: give one with --as");
    return false;
  }
  if (!transfer::StoreCopySource(DriveOfImage(image, 0), request.mode, source, name8, dialogue)) {
    ReportFailure(image, path, path);
    return false;
  }
  return true;
}

}  // namespace

uint8_t PutCommand(const Request& request) {
  if (request.as != nullptr) {
    char name8[trdos::kNameLength];
    char type;
    NameError error = ParseName(request.as, false, name8, type);
    if (error == NameError::None) error = NewNameError(name8);
    if (error != NameError::None) return UsageFailure(request, NameErrorText(error), request.as);
  }
  const transfer::Dialogue& dialogue = ScriptDialogue(request.truncate);
  const CopyMotor motor(request.mode);
  // The first failure ends the command. (The hosted start keeps an image
  // file as it was unless the whole command succeeded.)
  bool ok = true;
  for (uint8_t i = 1; ok && i < request.positionalCount; ++i) {
    ok = PutOne(request, request.positionals[i], dialogue);
  }
  return ok ? exit_status::kDone : exit_status::kFailed;
}

}  // namespace plvfile
