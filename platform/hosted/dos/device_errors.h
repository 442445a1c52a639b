// Device errors: the host failures that DOS would meet as a failing disk
// (I/O error, read-only file system, a drive that is not there) go to the
// critical-error handler in vector 24h, which answers Retry, Ignore or Fail.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>

namespace hosted {

class Board;

// The critical error codes DOS passes in the low byte of DI.
namespace critical {
inline constexpr uint8_t kWriteProtected = 0x00;
inline constexpr uint8_t kDriveNotReady = 0x02;
inline constexpr uint8_t kWriteFault = 0x0A;
inline constexpr uint8_t kReadFault = 0x0B;
inline constexpr uint8_t kGeneralFailure = 0x0C;
}  // namespace critical

// The answers of the handler.
namespace answer {
inline constexpr uint8_t kIgnore = 0;
inline constexpr uint8_t kRetry = 1;
inline constexpr uint8_t kFail = 3;
}  // namespace answer

// DOS's error code for a call whose device error the handler failed.
inline constexpr uint16_t kFailOnInt24 = 83;

// The host errors that stand for "drive not ready" and "write protected"
// where no host call failed (a drive letter without a folder, a folder that
// this user may not write).
inline constexpr int kNoMedium = ENOMEDIUM;
inline constexpr int kReadOnly = EROFS;

enum class Access : uint8_t { kRead, kWrite, kOther };

// The critical error code of a host error, or -1 for an ordinary DOS error.
int CriticalCode(int hostError, Access access);

struct DeviceOutcome {
  int hostError = 0;     // 0, or an ordinary error the caller maps to DOS's code
  bool ignored = false;  // the handler said Ignore: go on as if it had worked
  bool failed = false;   // the handler said Fail: DOS error 83
};

// Tries `attempt` (which answers 0 or an errno) until it succeeds, fails
// with an ordinary error, or the handler answers Ignore or Fail. Where there
// is nothing to go on with (`ignoreAllowed` false) Ignore counts as Fail, as
// DOS does where it does not allow Ignore. Answers outside 0, 1 and 3 count
// as Fail too: an Abort must never reach DOS.
DeviceOutcome TryDevice(Board& board, Access access, bool ignoreAllowed,
                        const std::function<int()>& attempt);

}  // namespace hosted
