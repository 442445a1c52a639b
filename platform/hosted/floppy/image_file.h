// A disk's image file as a drive takes it: opened for reading and writing
// where it may be written (else for reading: a write-protected disk),
// locked against other programs (exclusive when writable, shared when not,
// so that two programs never write one image and none reads a disk that
// changes under it) and read whole. Also the file written anew: beside the
// old one, then renamed over it, so that no half-written image is ever seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hosted {

struct ImageFile {
  int fd = -1;  // -1: there is no such file, a blank disk
  bool readOnly = false;
  std::vector<uint8_t> bytes;
};

// `what` names the kind of image in the messages ("disk image", "SCL image").
// A file nobody may write is read-only even for a user whom the permissions
// do not stop. Throws std::runtime_error with a one-line message when the
// file exists but cannot be opened, locked or read, or is no regular file.
ImageFile OpenImageFile(const std::string& path, bool readOnly, const char* what);

// Writes all bytes at offset; false on any error.
bool WriteAll(int fd, uint64_t offset, const uint8_t* data, size_t n);

// Writes bytes to a new file beside `path` (synced to the disk) and renames
// it to `path`. With keepLocked
// the new file is locked exclusively before it takes the name and its
// descriptor is returned open; otherwise it is closed (answer 0). Answers
// -1 with errno set when it fails; the old file is then untouched.
int ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, bool keepLocked);

}  // namespace hosted
