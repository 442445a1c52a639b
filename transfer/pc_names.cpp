#include "transfer/pc_names.h"

#include "platform/dos.h"

namespace transfer {

namespace {

// Bytes DOS refuses in a file name besides the control characters, the
// blank and the bytes from 80h on; "." is among them because the default
// supplies its own extension.
constexpr char kRefused[] = "\"*+,./:;<=>?[\\]|";

bool AllowedInDosName(char c) {
  const auto u = static_cast<uint8_t>(c);
  if (u <= 0x20 || u >= 0x7F) return false;
  for (const char* r = kRefused; *r != 0; ++r) {
    if (*r == c) return false;
  }
  return true;
}

char SafeNameChar(char c) {
  return AllowedInDosName(c) ? c : '_';
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameUpper(const char* text, uint16_t length, const char* other) {
  uint16_t i = 0;
  for (; i < length && other[i] != 0; ++i) {
    if (Upper(text[i]) != Upper(other[i])) return false;
  }
  return i == length && other[i] == 0;
}

// DOS opens these devices whatever the extension.
bool IsDeviceName(const char* text, uint16_t length) {
  constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* device : kDevices) {
    if (SameUpper(text, length, device)) return true;
  }
  if (length == 4 && text[3] >= '1' && text[3] <= '9') {
    return SameUpper(text, 3, "COM") || SameUpper(text, 3, "LPT");
  }
  return false;
}

uint16_t Length(const char* text) {
  uint16_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The file part of a default name: up to 8 name bytes, the type, ".$" and
// the "_" a device name gets.
constexpr uint16_t kComponentCapacity = 13;

struct Component {
  char text[kComponentCapacity];
  uint16_t length;
  uint16_t stem;  // the part the device rule looks at
};

Component BuildComponent(const char name[8], char type, bool archive) {
  Component c{};
  uint16_t nameLength = 0;
  while (nameLength < 8 && name[nameLength] != 0) ++nameLength;
  while (nameLength > 0 && name[nameLength - 1] == ' ') --nameLength;
  for (uint16_t i = 0; i < nameLength; ++i) c.text[c.length++] = SafeNameChar(name[i]);
  if (c.length == 0) c.text[c.length++] = '_';
  c.stem = c.length;
  if (archive) {
    c.text[c.length++] = '.';
    c.text[c.length++] = '$';
  }
  c.text[c.length++] = SafeNameChar(type);
  if (!archive) c.stem = c.length;
  return c;
}

// Cuts the component to room characters, then gives a device name its "_":
// after the name where it still fits, in place of its last character where
// it does not.
void FitComponent(Component& c, uint16_t room) {
  if (c.length > room) c.length = room;
  if (c.stem > c.length) c.stem = c.length;
  if (!IsDeviceName(c.text, c.stem)) return;
  if (c.stem < room) {
    for (uint16_t i = c.length; i > c.stem; --i) c.text[i] = c.text[i - 1];
    c.text[c.stem] = '_';
    if (c.length < room) ++c.length;
  } else {
    c.text[c.stem - 1] = '_';
  }
}

void DefaultName(const char* path, const char name[8], char type, bool archive, char* result,
                 uint16_t capacity) {
  Component c = BuildComponent(name, type, archive);
  uint16_t prefix = Length(path);
  // An empty path gives the bare name, of the current directory.
  const bool separator = prefix > 0 && path[prefix - 1] != '\\';
  if (separator) ++prefix;
  if (prefix >= capacity) prefix = 0;  // the name alone, in the current directory
  FitComponent(c, static_cast<uint16_t>(capacity - prefix));

  uint16_t out = 0;
  if (prefix > 0) {
    for (uint16_t i = 0; path[i] != 0; ++i) result[out++] = path[i];
    if (separator) result[out++] = '\\';
  }
  for (uint16_t i = 0; i < c.length; ++i) result[out++] = c.text[i];
  if (out < capacity) result[out] = 0;
}

bool IsFolderMark(char c) {
  return c == '\\' || c == '/' || c == ':';
}

// Attributes of a search that sees every entry but the volume label.
constexpr uint8_t kEveryEntry =
    platform::attribute::kHidden | platform::attribute::kSystem | platform::attribute::kDirectory;

}  // namespace

void ArchiveFileName(const char* path, const char name[8], char type, char* result,
                     uint16_t capacity) {
  DefaultName(path, name, type, true, result, capacity);
}

void PlainFileName(const char* path, const char name[8], char type, char* result,
                   uint16_t capacity) {
  DefaultName(path, name, type, false, result, capacity);
}

uint16_t FolderPartLength(const char* path) {
  uint16_t folder = 0;
  for (uint16_t i = 0; path[i] != 0; ++i) {
    if (IsFolderMark(path[i])) folder = static_cast<uint16_t>(i + 1);
  }
  return folder;
}

uint16_t FreeTemporaryName(const char* path, char (&result)[kTemporaryPathCapacity]) {
  const uint16_t folder = FolderPartLength(path);
  const char* own = path + folder;
  constexpr char kStem[] = "PLOVEX";
  constexpr char kExtension[] = ".$$$";
  constexpr uint16_t kName = 12;
  if (folder + kName + 1 > kTemporaryPathCapacity) return platform::dos_error::kPathNotFound;
  for (uint16_t i = 0; i < folder; ++i) result[i] = path[i];
  char* name = result + folder;
  for (uint16_t i = 0; i < 6; ++i) name[i] = kStem[i];
  for (uint16_t i = 0; i < 4; ++i) name[8 + i] = kExtension[i];
  name[kName] = 0;
  for (uint16_t n = 0; n < 100; ++n) {
    name[6] = static_cast<char>('0' + n / 10);
    name[7] = static_cast<char>('0' + n % 10);
    if (SameUpper(name, kName, own)) continue;
    platform::SearchRecord record;
    const uint16_t code = platform::FindFirst(result, kEveryEntry, record);
    if (code == platform::dos_error::kNoMoreFiles || code == platform::dos_error::kFileNotFound) {
      return 0;
    }
    if (code != 0) return code;
  }
  // A hundred of them left behind: DOS answers a folder without room so.
  return platform::dos_error::kAccessDenied;
}

}  // namespace transfer
