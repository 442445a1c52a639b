#include "platform/hosted/dos/device_errors.h"

#include "platform/hosted/pc/board.h"
#include "platform/interrupts.h"

namespace hosted {

int CriticalCode(int hostError, Access access) {
  switch (hostError) {
    case EROFS:
      return critical::kWriteProtected;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
      return critical::kDriveNotReady;
    case EIO:
      return access == Access::kRead    ? critical::kReadFault
             : access == Access::kWrite ? critical::kWriteFault
                                        : critical::kGeneralFailure;
    default:
      return -1;
  }
}

uint8_t CriticalAh(Access access, DiskArea area) {
  using namespace platform::critical_allowed;
  uint8_t ah = static_cast<uint8_t>(static_cast<uint8_t>(area) << 1 | kFail | kRetry);
  if (access == Access::kWrite) ah |= 0x01;
  if (area == DiskArea::kData) ah |= kIgnore;
  return ah;
}

DeviceOutcome TryDevice(Board& board, Access access, DiskArea area, uint8_t drive,
                        const std::function<int()>& attempt) {
  const uint8_t ah = CriticalAh(access, area);
  DeviceOutcome outcome;
  for (;;) {
    const int error = attempt();
    const int code = CriticalCode(error, access);
    if (code < 0) {
      outcome.hostError = error;
      return outcome;
    }
    // DOS passes the code in DI's low byte; the high byte is undefined.
    const uint8_t reply = board.InvokeCriticalVector(static_cast<uint16_t>(ah << 8 | drive),
                                                     static_cast<uint16_t>(code));
    if (reply == answer::kRetry && (ah & platform::critical_allowed::kRetry) != 0) continue;
    if (reply == answer::kIgnore && (ah & platform::critical_allowed::kIgnore) != 0) {
      outcome.ignored = true;
    } else {
      outcome.failed = true;
    }
    return outcome;
  }
}

}  // namespace hosted
