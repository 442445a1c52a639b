// Raw bytes from the terminal through the key decoder. The first byte
// chooses the kitty protocol and the held modifiers. Whatever the bytes,
// nothing crashes, an extended key always has a scan code, and the keys do
// not depend on how the bytes were cut into reads: fed at once or byte by
// byte, the same keys come out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hosted/terminal/key_decoder.h"

namespace {

std::vector<hosted::KeyEvent> Decode(std::string_view bytes, uint8_t setup, size_t piece) {
  hosted::KeyDecoder decoder;
  decoder.SetKittyActive((setup & 1) != 0);
  decoder.SetHeldModifiers(static_cast<uint8_t>(setup >> 1 & 0x0F));
  std::vector<hosted::KeyEvent> keys;
  for (size_t at = 0; at < bytes.size(); at += piece) decoder.Feed(bytes.substr(at, piece), keys);
  decoder.Expire(keys);
  fuzz::Expect(!decoder.Pending(), "bytes left pending after the time ran out");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<hosted::KeyEvent> whole = Decode(bytes, data[0], bytes.size() + 1);
  for (const hosted::KeyEvent& k : whole) {
    fuzz::Expect(k.kind != hosted::KeyEvent::Kind::Extended || k.value != 0,
                 "an extended key without a scan code");
  }
  fuzz::Expect(Decode(bytes, data[0], 1) == whole, "the keys depend on how the bytes were read");
  return 0;
}
