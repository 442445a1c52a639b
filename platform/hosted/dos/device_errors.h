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

// Where DOS met the error (bits 1-2 of AH): its own area (the media check),
// the FAT, a directory, or a file's data.
enum class DiskArea : uint8_t { kDos = 0, kFat = 1, kDirectory = 2, kData = 3 };

// AH as DOS 3.3 sets it for a disk error: bit 0 a write, bits 1-2 the
// area, and the answers it allows: Fail and Retry always, Ignore only for
// a file's data, where there is something to go on with. Bit 7 is clear (a
// disk error, not a character device).
uint8_t CriticalAh(Access access, DiskArea area);

// The critical error code of a host error, or -1 for an ordinary DOS error.
int CriticalCode(int hostError, Access access);

struct DeviceOutcome {
  int hostError = 0;     // 0, or an ordinary error the caller maps to DOS's code
  bool ignored = false;  // the handler said Ignore: go on as if it had worked
  bool failed = false;   // the handler said Fail: DOS error 83
};

// Tries `attempt` (which answers 0 or an errno) until it succeeds, fails
// with an ordinary error, or the handler answers Ignore or Fail, calling
// the handler with AX = CriticalAh and the drive (0 = A), DI = the code.
// An answer AH does not allow is taken as DOS takes it: Ignore and Retry
// as Fail; a Fail, or an Abort, counts as Fail here too, since the
// program's termination chain must not be left out.
DeviceOutcome TryDevice(Board& board, Access access, DiskArea area, uint8_t drive,
                        const std::function<int()>& attempt);

}  // namespace hosted
