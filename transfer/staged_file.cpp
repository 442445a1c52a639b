#include "transfer/staged_file.h"

#include "platform/dos.h"
#include "platform/runtime.h"

namespace transfer {

namespace {

// The file being written, while a copy runs.
StagedFile* g_unfinished = nullptr;
platform::TerminationProc g_previousTermination = nullptr;

void RemoveUnfinished() {
  if (g_unfinished != nullptr) DiscardStagedFile(*g_unfinished);
  if (g_previousTermination != nullptr) g_previousTermination();
}

}  // namespace

void InitStagedFiles() {
  g_unfinished = nullptr;
  g_previousTermination = platform::InstallTerminationProc(RemoveUnfinished);
}

bool BeginStagedFile(StagedFile& staged, const char* target, const Dialogue& dialogue) {
  staged.target = target;
  staged.file = platform::FileHandle{};
  staged.dialogue = &dialogue;
  // DOS refuses to create over a read-only file; the renames that put the
  // copy in its place would not, so the refusal comes here, before anything
  // is written.
  platform::SearchRecord found;
  if (platform::FindFirst(target, 0, found) == 0 &&
      (found.attribute & platform::attribute::kReadOnly) != 0) {
    dialogue.fileFailed(platform::dos_error::kAccessDenied);
    return false;
  }
  const uint16_t code = FreeTemporaryName(target, staged.temporary);
  if (code != 0) {
    dialogue.fileFailed(code);
    return false;
  }
  platform::CreateFile(staged.file, staged.temporary);
  if (!dialogue.fileResultOk()) return false;
  g_unfinished = &staged;
  return true;
}

void DiscardStagedFile(StagedFile& staged) {
  g_unfinished = nullptr;
  // After a failure that has been shown: the file goes whatever these say.
  if (staged.file.open) platform::CloseFile(staged.file);
  platform::EraseFile(staged.temporary);
}

bool FinishStagedFile(StagedFile& staged) {
  const Dialogue& dialogue = *staged.dialogue;
  platform::CloseFile(staged.file);
  if (!dialogue.fileResultOk()) {
    DiscardStagedFile(staged);
    return false;
  }
  const bool existed = platform::FileExists(staged.target);
  if (!dialogue.fileResultOk()) {
    DiscardStagedFile(staged);
    return false;
  }
  // The old file steps aside under a name of its own, so that it can come
  // back if the new one cannot take its name.
  char parked[kTemporaryPathCapacity];
  if (existed) {
    const uint16_t code = FreeTemporaryName(staged.target, parked);
    if (code != 0) {
      dialogue.fileFailed(code);
      DiscardStagedFile(staged);
      return false;
    }
    platform::RenameFile(staged.target, parked);
    if (!dialogue.fileResultOk()) {
      DiscardStagedFile(staged);
      return false;
    }
  }
  platform::RenameFile(staged.temporary, staged.target);
  if (!dialogue.fileResultOk()) {
    if (existed) platform::RenameFile(parked, staged.target);
    DiscardStagedFile(staged);
    return false;
  }
  g_unfinished = nullptr;
  if (!existed) return true;
  // The copy is in place; an old file that cannot be erased stays under its
  // parked name, its failure told.
  platform::EraseFile(parked);
  dialogue.fileResultOk();
  return true;
}

}  // namespace transfer
