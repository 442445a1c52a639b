#include "transfer/archive.h"

namespace transfer {

namespace {

// Bytes DOS refuses in a file name besides the control characters and the
// blank; "." is among them because the default supplies its own extension.
constexpr char kRefused[] = "\"*+,./:;<=>?[\\]|";

bool AllowedInDosName(char c) {
  const auto u = static_cast<uint8_t>(c);
  if (u <= 0x20 || u == 0x7F) return false;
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

bool SameUpper(const char* text, uint16_t length, const char* device) {
  uint16_t i = 0;
  for (; i < length && device[i] != 0; ++i) {
    if (Upper(text[i]) != device[i]) return false;
  }
  return i == length && device[i] == 0;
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

// The file part of the default name: 8 name bytes, "_", ".$", type.
constexpr uint16_t kComponentCapacity = 12;

void DefaultName(const char* path, const char name[8], char type, bool archive, char* result,
                 uint16_t capacity) {
  char component[kComponentCapacity];
  uint16_t length = 0;
  uint16_t nameLength = 0;
  while (nameLength < 8 && name[nameLength] != 0) ++nameLength;
  while (nameLength > 0 && name[nameLength - 1] == ' ') --nameLength;
  for (uint16_t i = 0; i < nameLength; ++i) component[length++] = SafeNameChar(name[i]);
  uint16_t stem = length;
  if (archive) {
    component[length++] = '.';
    component[length++] = '$';
  }
  component[length++] = SafeNameChar(type);
  if (!archive) stem = length;

  uint16_t out = 0;
  auto put = [&](char c) {
    if (out < capacity) result[out++] = c;
  };
  uint16_t pathLength = 0;
  for (; path[pathLength] != 0; ++pathLength) put(path[pathLength]);
  if (pathLength == 0 || path[pathLength - 1] != '\\') put('\\');
  for (uint16_t i = 0; i < stem; ++i) put(component[i]);
  if (IsDeviceName(component, stem)) put('_');
  for (uint16_t i = stem; i < length; ++i) put(component[i]);
  if (out < capacity) result[out] = 0;
}

}  // namespace

uint16_t ArchiveChecksum(const uint8_t* bytes, uint16_t count) {
  uint16_t sum = 0;
  for (uint16_t i = 0; i < count; ++i) {
    sum = static_cast<uint16_t>(sum + 257u * bytes[i] + i);
  }
  return sum;
}

bool IsArchiveHeader(const ArchiveHeader& header, uint16_t bytesRead) {
  if (bytesRead != kArchiveHeaderSize) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  return ArchiveChecksum(bytes, kArchiveChecksummed) == ArchiveStoredChecksum(header);
}

void BuildArchiveHeader(ArchiveHeader& header, const uint8_t catalogueBytes[13],
                        uint16_t dataSize) {
  auto* bytes = reinterpret_cast<uint8_t*>(&header);
  for (uint16_t i = 0; i < kArchiveCatalogueBytes; ++i) bytes[i] = catalogueBytes[i];
  header.dataSizeLow = static_cast<uint8_t>(dataSize & 0xFF);
  header.dataSizeHigh = static_cast<uint8_t>(dataSize >> 8);
  const uint16_t sum = ArchiveChecksum(bytes, kArchiveChecksummed);
  header.checksumLow = static_cast<uint8_t>(sum & 0xFF);
  header.checksumHigh = static_cast<uint8_t>(sum >> 8);
}

void ArchiveFileName(const char* path, const char name[8], char type, char* result,
                     uint16_t capacity) {
  DefaultName(path, name, type, true, result, capacity);
}

void PlainFileName(const char* path, const char name[8], char type, char* result,
                   uint16_t capacity) {
  DefaultName(path, name, type, false, result, capacity);
}

}  // namespace transfer
