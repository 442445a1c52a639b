#include "transfer/copy_command.h"

#include "floppy/floppy.h"
#include "panels/panels.h"

namespace transfer {

namespace {

// The Tasword copy converts text between the disk accesses; the motor keeps
// running meanwhile instead of stopping after every chunk.
constexpr uint8_t kTaswordMotorOffTicks = 90;

}  // namespace

void CopyArchive() {
  CopyFile(CopyMode::Archive);
}

void CopyTransparent() {
  CopyFile(CopyMode::Transparent);
}

void CopyTasword() {
  floppy::DiskParameters& params = floppy::DiskParams();
  const uint8_t saved = params.motorOffTicks;
  params.motorOffTicks = kTaswordMotorOffTicks;
  CopyFile(CopyMode::Tasword);
  params.motorOffTicks = saved;
}

void CopyFile(CopyMode mode) {
  if (panels::ActivePanel() == panels::kTrDosPanel) {
    CopyToPcDos(mode);
  } else {
    CopyToTrDos(mode);
  }
}

}  // namespace transfer
