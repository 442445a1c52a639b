#include "platform/hosted/key_decoder.h"

#include "platform/hosted/cp437.h"

namespace hosted {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 64;  // longer is garbage, not a key

// Scan codes of the keys that are not characters.
enum Scan : uint8_t {
  kShiftTab = 0x0F,
  kCtrlAt = 0x03,
  kF1 = 0x3B,
  kShiftF1 = 0x54,
  kCtrlF1 = 0x5E,
  kAltF1 = 0x68,
  kHome = 0x47,
  kUp = 0x48,
  kPgUp = 0x49,
  kLeft = 0x4B,
  kRight = 0x4D,
  kEnd = 0x4F,
  kDown = 0x50,
  kPgDn = 0x51,
  kIns = 0x52,
  kDel = 0x53,
  kCtrlLeft = 0x73,
  kCtrlRight = 0x74,
  kCtrlEnd = 0x75,
  kCtrlPgDn = 0x76,
  kCtrlHome = 0x77,
  kCtrlPgUp = 0x84,
  kAlt1 = 0x78,  // Alt+1 ... Alt+9, Alt+0, Alt+-, Alt+=
};

// The scan codes of the letter keys A to Z, for Alt+letter.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Key codes of the kitty protocol (its functional key table).
namespace kitty {
constexpr int kEscape = 27, kEnter = 13, kTab = 9, kBackspace = 127;
constexpr int kKeypad0 = 57399, kKeypadDecimal = 57409, kKeypadDivide = 57410;
constexpr int kKeypadMultiply = 57411, kKeypadSubtract = 57412, kKeypadAdd = 57413;
constexpr int kKeypadEnter = 57414, kKeypadEqual = 57415;
constexpr int kKeypadLeft = 57417, kKeypadDelete = 57426;
constexpr int kLeftShift = 57441, kLeftControl = 57442, kLeftAlt = 57443;
constexpr int kRightShift = 57447, kRightControl = 57448, kRightAlt = 57449;
constexpr int kPrivateUseFirst = 57344;
}  // namespace kitty

void Extended(uint8_t scan, std::vector<KeyEvent>& out) {
  out.push_back({KeyEvent::Kind::Extended, scan});
}
void Char(uint8_t c, std::vector<KeyEvent>& out) { out.push_back({KeyEvent::Kind::Char, c}); }

enum class Nav { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

}  // namespace

int KeyDecoder::Sequence::Part(size_t field, size_t part, int fallback) const {
  if (field >= fields.size() || part >= fields[field].size()) return fallback;
  const int v = fields[field][part];
  return v < 0 ? fallback : v;
}

namespace {

void Function(int index, const KeyModifiers& m, std::vector<KeyEvent>& out) {
  const int base = m.alt ? kAltF1 : m.ctrl ? kCtrlF1 : m.shift ? kShiftF1 : kF1;
  Extended(static_cast<uint8_t>(base + index), out);
}

void Navigation(Nav key, const KeyModifiers& m, std::vector<KeyEvent>& out) {
  static constexpr uint8_t kPlain[] = {kHome, kUp, kPgUp, kLeft, kRight,
                                       kEnd,  kDown, kPgDn, kIns, kDel};
  static constexpr uint8_t kWithCtrl[] = {kCtrlHome, kUp,   kCtrlPgUp, kCtrlLeft, kCtrlRight,
                                          kCtrlEnd,  kDown, kCtrlPgDn, kIns,      kDel};
  const auto i = static_cast<size_t>(key);
  Extended(m.ctrl ? kWithCtrl[i] : kPlain[i], out);
}

// A code point typed as text: its code page 437 byte, if it has one. The
// glyphs of the control bytes are not typed as controls.
void Text(int code, std::vector<KeyEvent>& out) {
  if (code >= 0x20 && code < 0x7F) {
    Char(static_cast<uint8_t>(code), out);
    return;
  }
  uint8_t b;
  if (code >= 0x80 && CodePage437::FromUnicode(static_cast<char32_t>(code), b) && b >= 0x80) {
    Char(b, out);
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyEvent>& out) {
  for (char c : bytes) Byte(static_cast<uint8_t>(c), out);
}

void KeyDecoder::Expire(std::vector<KeyEvent>& out) {
  if (!pending_.empty() && pending_[0] == static_cast<char>(kEsc) && pending_.size() <= 2) {
    Char(kEsc, out);
    if (pending_.size() == 2) Char(static_cast<uint8_t>(pending_[1]), out);
  }
  pending_.clear();
}

void KeyDecoder::Byte(uint8_t b, std::vector<KeyEvent>& out) {
  if (pending_.empty()) {
    if (b == kEsc || b >= 0xC2) {
      if (b <= 0xF4) pending_ += static_cast<char>(b);  // F5h-FFh begin nothing
    } else if (b < 0x80) {
      Plain(b, out);
    }  // a stray continuation byte is dropped
    return;
  }
  if (pending_[0] != static_cast<char>(kEsc)) {  // inside a UTF-8 character
    if ((b & 0xC0) == 0x80) {
      pending_ += static_cast<char>(b);
      Utf8(out);
    } else {
      pending_.clear();
      Byte(b, out);
    }
    return;
  }
  if (pending_.size() == 1) {
    if (b == '[' || b == 'O') {
      pending_ += static_cast<char>(b);
    } else {
      Char(kEsc, out);  // a lone Esc; a second ESC may begin a sequence
      pending_.clear();
      Byte(b, out);
    }
    return;
  }
  const bool ss3 = pending_[1] == 'O';
  if (!ss3 && pending_.size() == 2 && b == '[') {  // the Linux console's F1-F5
    pending_ += static_cast<char>(b);
    return;
  }
  if (!ss3 && pending_.size() == 3 && pending_[2] == '[') {
    pending_.clear();
    if (b >= 'A' && b <= 'E') Function(b - 'A', FromField(-1), out);
    return;
  }
  // rxvt ends Shift variants with '$', a byte that otherwise continues a sequence.
  const bool rxvtShift = !ss3 && b == '$' && pending_.find_first_not_of("0123456789", 2) == std::string::npos;
  if (b >= 0x20 && b <= 0x3F && !rxvtShift) {
    if (ss3 && b < 0x30) {
      pending_.clear();
      return;
    }
    pending_ += static_cast<char>(b);
    if (pending_.size() > kLongestSequence) pending_.clear();
    return;
  }
  if ((b >= 0x40 && b <= 0x7E) || rxvtShift) {
    Sequence s;
    size_t i = 2;
    if (i < pending_.size() && (pending_[i] == '?' || pending_[i] == '>' || pending_[i] == '<' ||
                                pending_[i] == '=')) {
      s.prefix = pending_[i++];
    }
    s.fields.emplace_back();
    s.fields.back().push_back(-1);
    for (; i < pending_.size(); ++i) {
      const char c = pending_[i];
      if (c == ';') {
        s.fields.emplace_back();
        s.fields.back().push_back(-1);
      } else if (c == ':') {
        s.fields.back().push_back(-1);
      } else if (c >= '0' && c <= '9') {
        int& v = s.fields.back().back();
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
        if (v > 1000000) v = 1000000;
      } else {
        s.prefix = '!';  // an intermediate byte: nothing of ours
      }
    }
    s.final = static_cast<char>(b);
    // SS3 puts a lone modifier where CSI has its first field.
    if (ss3 && s.fields.size() == 1 && s.fields[0][0] > 1) {
      s.fields.insert(s.fields.begin(), std::vector<int>{1});
    }
    pending_.clear();
    Dispatch(s, out);
    return;
  }
  // A control byte breaks the sequence off; it counts on its own.
  pending_.clear();
  Byte(b, out);
}

void KeyDecoder::Plain(uint8_t b, std::vector<KeyEvent>& out) {
  if (b == 0x7F) {
    Char(0x08, out);  // Backspace
  } else if (b == 0x00) {
    Extended(kCtrlAt, out);  // DOS has Ctrl+@ as an extended key
  } else {
    Char(b, out);
  }
}

void KeyDecoder::Utf8(std::vector<KeyEvent>& out) {
  const auto lead = static_cast<uint8_t>(pending_[0]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (pending_.size() < length) return;
  char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < length; ++i) code = code << 6 | (static_cast<uint8_t>(pending_[i]) & 0x3F);
  pending_.clear();
  Text(static_cast<int>(code), out);
}

KeyModifiers KeyDecoder::FromField(int value) const {
  KeyModifiers m;
  if (value < 1) {
    m.shift = (held_ & (shift_flag::kLeftShift | shift_flag::kRightShift)) != 0;
    m.ctrl = (held_ & shift_flag::kCtrl) != 0;
    m.alt = (held_ & shift_flag::kAlt) != 0;
  } else {
    const int bits = value - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & 2) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  return m;
}

void KeyDecoder::Dispatch(const Sequence& s, std::vector<KeyEvent>& out) {
  if (s.prefix == '?') {
    if (s.final == 'u') out.push_back({KeyEvent::Kind::KittyFlags, static_cast<uint8_t>(s.Part(0, 0, 0))});
    if (s.final == 'c') out.push_back({KeyEvent::Kind::DeviceAttributes, 0});
    return;
  }
  if (s.prefix != 0) return;
  const bool hasModifiers = s.fields.size() >= 2;
  const KeyModifiers m = FromField(s.Part(1, 0, hasModifiers ? 1 : -1));
  const bool release = s.Part(1, 1, 1) == 3;
  if (s.final == 'u') {
    Kitty(s, m, release, out);
    return;
  }
  if (kittyActive_ && hasModifiers) Reconcile(m, out);
  if (release) return;
  switch (s.final) {
    case 'A': Navigation(Nav::Up, m, out); break;
    case 'B': Navigation(Nav::Down, m, out); break;
    case 'C': Navigation(Nav::Right, m, out); break;
    case 'D': Navigation(Nav::Left, m, out); break;
    case 'H': Navigation(Nav::Home, m, out); break;
    case 'F': Navigation(Nav::End, m, out); break;
    case 'P': case 'Q': case 'R': case 'S': Function(s.final - 'P', m, out); break;
    case 'Z': Extended(kShiftTab, out); break;
    case '~': Tilde(s.Part(0, 0, 0), m, out); break;
    case '^': Tilde(s.Part(0, 0, 0), KeyModifiers{m.shift, m.alt, true}, out); break;
    case '$': Tilde(s.Part(0, 0, 0), KeyModifiers{true, m.alt, m.ctrl}, out); break;
    case '@': Tilde(s.Part(0, 0, 0), KeyModifiers{true, m.alt, true}, out); break;
    default: break;  // not a key of ours
  }
}

void KeyDecoder::Tilde(int number, KeyModifiers m, std::vector<KeyEvent>& out) {
  KeyModifiers set = m;
  switch (number) {
    case 1: case 7: Navigation(Nav::Home, set, out); return;
    case 2: Navigation(Nav::Ins, set, out); return;
    case 3: Navigation(Nav::Del, set, out); return;
    case 4: case 8: Navigation(Nav::End, set, out); return;
    case 5: Navigation(Nav::PgUp, set, out); return;
    case 6: Navigation(Nav::PgDn, set, out); return;
    default: break;
  }
  if (number >= 11 && number <= 15) {
    Function(number - 11, set, out);
  } else if (number >= 17 && number <= 21) {
    Function(number - 12, set, out);
  } else {
    // The Linux console and rxvt send Shift+F1-F10 as F11-F20.
    static constexpr int kShifted[10] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 10; ++i) {
      if (kShifted[i] == number) {
        set.shift = true;
        Function(i, set, out);
      }
    }
  }
}

void KeyDecoder::Kitty(const Sequence& s, KeyModifiers m, bool release, std::vector<KeyEvent>& out) {
  const int code = s.Part(0, 0, 0);
  if (code >= kitty::kLeftShift && code <= kitty::kRightAlt) {
    ModifierKey(code, release, out);
    return;
  }
  if (kittyActive_) Reconcile(m, out);
  if (release) return;
  const int text = s.Part(2, 0, -1);
  switch (code) {
    case kitty::kEscape: Char(kEsc, out); return;
    case kitty::kEnter: case kitty::kKeypadEnter: Char(0x0D, out); return;
    case kitty::kTab: if (m.shift) Extended(kShiftTab, out); else Char(0x09, out); return;
    case kitty::kBackspace: case 8: Char(0x08, out); return;
    case kitty::kKeypadDivide: Char('/', out); return;
    case kitty::kKeypadMultiply: Char('*', out); return;
    case kitty::kKeypadSubtract: Char('-', out); return;
    case kitty::kKeypadAdd: Char('+', out); return;
    case kitty::kKeypadEqual: Char('=', out); return;
    default: break;
  }
  if (code >= kitty::kKeypad0 && code <= kitty::kKeypadDecimal) {
    if (text > 0) {
      Text(text, out);
      return;
    }
    // Without Num Lock the keypad is the cursor block.
    static constexpr Nav kKeypad[11] = {Nav::Ins,  Nav::End,  Nav::Down, Nav::PgDn,
                                        Nav::Left, Nav::Home, Nav::Right, Nav::Home,
                                        Nav::Up,   Nav::PgUp, Nav::Del};
    if (code - kitty::kKeypad0 != 5) Navigation(kKeypad[code - kitty::kKeypad0], m, out);
    return;
  }
  if (code >= kitty::kKeypadLeft && code <= kitty::kKeypadDelete) {
    static constexpr Nav kBlock[10] = {Nav::Left, Nav::Right, Nav::Up,  Nav::Down, Nav::PgUp,
                                       Nav::PgDn, Nav::Home,  Nav::End, Nav::Ins,  Nav::Del};
    Navigation(kBlock[code - kitty::kKeypadLeft], m, out);
    return;
  }
  if (text > 0 && !m.ctrl && !m.alt) {
    for (size_t i = 0; i < s.fields[2].size(); ++i) Text(s.Part(2, i, 0), out);
    return;
  }
  if (code < 0x20 || code >= kitty::kPrivateUseFirst) return;
  if (m.ctrl && !m.alt) {
    if (code >= 'a' && code <= 'z') Char(static_cast<uint8_t>(code - 0x60), out);
    else if (code == '[' || code == '\\' || code == ']') Char(static_cast<uint8_t>(code - 0x40), out);
    else if (code == '6') Char(0x1E, out);
    else if (code == '-') Char(0x1F, out);
    else if (code == '2' || code == ' ') Extended(kCtrlAt, out);
    return;
  }
  if (m.alt && !m.ctrl) {
    if (code >= 'a' && code <= 'z') Extended(kLetterScan[code - 'a'], out);
    else if (code >= '1' && code <= '9') Extended(static_cast<uint8_t>(kAlt1 + code - '1'), out);
    else if (code == '0') Extended(kAlt1 + 9, out);
    else if (code == '-') Extended(kAlt1 + 10, out);
    else if (code == '=') Extended(kAlt1 + 11, out);
    return;
  }
  if (m.ctrl) return;  // Ctrl+Alt: nothing DOS knows
  const int shifted = s.Part(0, 1, -1);
  if (m.shift && shifted > 0) {
    Text(shifted, out);
  } else if (m.shift && code >= 'a' && code <= 'z') {
    Text(code - 0x20, out);
  } else {
    Text(code, out);
  }
}

void KeyDecoder::ModifierKey(int code, bool release, std::vector<KeyEvent>& out) {
  const bool down = !release;
  switch (code) {
    case kitty::kLeftShift: leftShift_ = down; break;
    case kitty::kRightShift: rightShift_ = down; break;
    case kitty::kLeftControl: leftCtrl_ = down; break;
    case kitty::kRightControl: rightCtrl_ = down; break;
    case kitty::kLeftAlt: leftAlt_ = down; break;
    case kitty::kRightAlt: rightAlt_ = down; break;
    default: return;  // Super, Hyper, Meta: nothing in the BIOS flags
  }
  EmitFlags(out);
}

void KeyDecoder::Reconcile(KeyModifiers m, std::vector<KeyEvent>& out) {
  auto line = [](bool held, bool& left, bool& right) {
    if (!held) {
      left = right = false;
    } else if (!left && !right) {
      left = true;
    }
  };
  line(m.shift, leftShift_, rightShift_);
  line(m.ctrl, leftCtrl_, rightCtrl_);
  line(m.alt, leftAlt_, rightAlt_);
  EmitFlags(out);
}

void KeyDecoder::EmitFlags(std::vector<KeyEvent>& out) {
  uint8_t flags = 0;
  if (rightShift_) flags |= shift_flag::kRightShift;
  if (leftShift_) flags |= shift_flag::kLeftShift;
  if (leftCtrl_ || rightCtrl_) flags |= shift_flag::kCtrl;
  if (leftAlt_ || rightAlt_) flags |= shift_flag::kAlt;
  if (flags == reported_) return;
  reported_ = flags;
  out.push_back({KeyEvent::Kind::ShiftFlags, flags});
}

uint8_t BiosFlagsFromLinuxShiftState(uint8_t state) {
  // The kernel's KG_ bits: 0 Shift, 1 AltGr, 2 Ctrl, 3 Alt, 4 ShiftL,
  // 5 ShiftR, 6 CtrlL, 7 CtrlR.
  uint8_t flags = 0;
  const bool right = (state & 0x20) != 0;
  const bool left = (state & 0x10) != 0 || ((state & 0x01) != 0 && !right);
  if (right) flags |= shift_flag::kRightShift;
  if (left) flags |= shift_flag::kLeftShift;
  if ((state & (0x04 | 0x40 | 0x80)) != 0) flags |= shift_flag::kCtrl;
  if ((state & (0x08 | 0x02)) != 0) flags |= shift_flag::kAlt;
  return flags;
}

}  // namespace hosted
