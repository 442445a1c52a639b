// Raw bytes from the terminal through the key decoder. The first byte
// chooses the kitty protocol and the held modifiers. Whatever the bytes,
// nothing crashes, an extended key always has a scan code, and the keys do
// not depend on how the bytes were cut into reads, but for what the
// decoder means to tell apart: an ESC and the byte after it in one read are
// Alt and that key, in two reads Esc and the key. So the bytes fed at once
// and fed in pieces that never end right after an ESC give the same keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hosted/terminal/key_decoder.h"

namespace {

// The bytes in reads that end where `cut` says, never right after an ESC.
std::vector<hosted::KeyEvent> Decode(std::string_view bytes, uint8_t setup, uint8_t cut) {
  hosted::KeyDecoder decoder;
  decoder.SetKittyActive((setup & 1) != 0);
  decoder.SetHeldModifiers(static_cast<uint8_t>(setup >> 1 & 0x0F));
  std::vector<hosted::KeyEvent> keys;
  size_t start = 0;
  for (size_t at = 1; at <= bytes.size(); ++at) {
    const bool cutHere = at == bytes.size() ||
                         (cut != 0 && (at * 7 + cut) % (cut % 5 + 2) == 0 && bytes[at - 1] != 0x1B);
    if (!cutHere) continue;
    decoder.Feed(bytes.substr(start, at - start), keys);
    start = at;
  }
  decoder.Expire(keys);
  fuzz::Expect(!decoder.Pending(), "bytes left pending after the time ran out");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<hosted::KeyEvent> whole = Decode(bytes, data[0], 0);
  for (const hosted::KeyEvent& k : whole) {
    fuzz::Expect(k.kind != hosted::KeyEvent::Kind::Extended || k.value != 0,
                 "an extended key without a scan code");
  }
  const auto cut = static_cast<uint8_t>(data[0] | 1);
  fuzz::Expect(Decode(bytes, data[0], cut) == whole, "the keys depend on how the bytes were read");
  return 0;
}
