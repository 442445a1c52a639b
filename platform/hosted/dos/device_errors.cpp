#include "platform/hosted/dos/device_errors.h"

#include "platform/hosted/pc/board.h"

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

DeviceOutcome TryDevice(Board& board, Access access, bool ignoreAllowed,
                        const std::function<int()>& attempt) {
  DeviceOutcome outcome;
  for (;;) {
    const int error = attempt();
    const int code = CriticalCode(error, access);
    if (code < 0) {
      outcome.hostError = error;
      return outcome;
    }
    // DOS passes the code in DI's low byte; the high byte is undefined.
    const uint8_t reply = board.InvokeCriticalVector(static_cast<uint16_t>(code));
    if (reply == answer::kRetry) continue;
    if (reply == answer::kIgnore && ignoreAllowed) {
      outcome.ignored = true;
    } else {
      outcome.failed = true;
    }
    return outcome;
  }
}

}  // namespace hosted
