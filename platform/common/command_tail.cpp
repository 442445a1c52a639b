#include "platform/common/command_tail.h"

namespace platform_common {

namespace {

bool Separates(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == ',';
}

// Finds parameter index: its start and length. False when there is none.
bool Locate(const char* tail, uint16_t length, uint8_t index, uint16_t& start, uint16_t& size) {
  uint8_t seen = 0;
  uint16_t i = 0;
  while (i < length) {
    while (i < length && Separates(tail[i])) ++i;
    if (i == length) break;
    const uint16_t begin = i;
    while (i < length && !Separates(tail[i])) ++i;
    if (++seen == index) {
      start = begin;
      size = static_cast<uint16_t>(i - begin);
      return true;
    }
  }
  return false;
}

}  // namespace

uint8_t CountParams(const char* tail, uint16_t length) {
  uint8_t n = 0;
  uint16_t start = 0;
  uint16_t size = 0;
  while (n < 255 && Locate(tail, length, static_cast<uint8_t>(n + 1), start, size)) ++n;
  return n;
}

bool CopyParam(const char* tail, uint16_t length, uint8_t index, char* out, uint16_t capacity) {
  uint16_t start = 0;
  uint16_t size = 0;
  if (index == 0 || capacity == 0 || !Locate(tail, length, index, start, size)) return false;
  if (size > capacity - 1u) size = static_cast<uint16_t>(capacity - 1u);
  for (uint16_t i = 0; i < size; ++i) out[i] = tail[start + i];
  out[size] = 0;
  return true;
}

namespace {

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Walks to argument index (1-based), writing its characters into out when
// out is not null; answers whether it exists and its length.
bool WalkArgument(const char* tail, uint16_t length, uint16_t index, char* out, uint16_t capacity,
                  uint16_t& size) {
  uint16_t seen = 0;
  uint16_t i = 0;
  while (i < length) {
    while (i < length && IsBlank(tail[i])) ++i;
    if (i == length) break;
    const bool wanted = ++seen == index;
    bool quoted = false;
    size = 0;
    for (; i < length && (quoted || !IsBlank(tail[i])); ++i) {
      if (tail[i] == '"') {
        quoted = !quoted;
        continue;
      }
      if (wanted && out != nullptr && size + 1u < capacity) out[size] = tail[i];
      ++size;
    }
    if (wanted) return true;
  }
  return false;
}

}  // namespace

uint16_t CountArguments(const char* tail, uint16_t length) {
  uint16_t n = 0;
  uint16_t size = 0;
  while (WalkArgument(tail, length, static_cast<uint16_t>(n + 1), nullptr, 0, size)) ++n;
  return n;
}

bool CopyArgument(const char* tail, uint16_t length, uint16_t index, char* out, uint16_t capacity) {
  uint16_t size = 0;
  if (index == 0 || capacity == 0) return false;
  if (!WalkArgument(tail, length, index, out, capacity, size) || size + 1u > capacity) {
    return false;
  }
  out[size] = 0;
  return true;
}

}  // namespace platform_common
