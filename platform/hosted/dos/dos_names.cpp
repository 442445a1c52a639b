#include "platform/hosted/dos/dos_names.h"

namespace hosted::dos_names {

namespace {

constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
// Characters that end a name for DOS's parser (besides controls and blank).
constexpr std::string_view kTerminators = ".\"/\\[]:|<>+=;,";

bool IsTerminator(char c) {
  return static_cast<unsigned char>(c) <= ' ' || kTerminators.find(c) != std::string_view::npos;
}

// Splits at the single dot; false when there are more dots.
bool Split(std::string_view text, std::string_view& base, std::string_view& ext) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    base = text;
    ext = {};
    return true;
  }
  if (text.find('.', dot + 1) != std::string_view::npos) return false;
  base = text.substr(0, dot);
  ext = text.substr(dot + 1);
  return true;
}

// Spreads a name or extension part into `width` bytes of the 11-byte form.
bool FillPart(std::string_view part, char* out, size_t width, bool wildcards) {
  size_t i = 0;
  for (char c : part) {
    if (c == '*' && wildcards) {
      for (; i < width; ++i) out[i] = '?';
    } else if (IsNameChar(c) || (c == '?' && wildcards)) {
      if (i < width) out[i++] = Upper(c);  // DOS drops what does not fit
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = Upper(c);
  return s;
}

bool IsNameChar(char c) {
  const char u = Upper(c);
  return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
         kPunctuation.find(u) != std::string_view::npos;
}

bool IsShortName(std::string_view hostName) {
  std::string_view base, ext;
  if (!Split(hostName, base, ext)) return false;
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.empty() && hostName.back() == '.') return false;
  for (char c : base)
    if (!IsNameChar(c)) return false;
  for (char c : ext)
    if (!IsNameChar(c)) return false;
  return true;
}

std::optional<std::string> CanonicalName(std::string_view text) {
  std::string_view base, ext;
  if (!Split(text, base, ext) || base.empty()) return std::nullopt;
  char part[11];
  if (!FillPart(base, part, 8, false) || !FillPart(ext, part + 8, 3, false)) return std::nullopt;
  std::string name = Upper(base.substr(0, 8));
  if (!ext.empty()) {
    name += '.';
    name += Upper(ext.substr(0, 3));
  }
  return name;
}

std::optional<FcbName> PatternFcb(std::string_view text) {
  FcbName fcb;
  fcb.fill(' ');
  if (text == "." || text == "..") return ToFcb(text);
  std::string_view base, ext;
  if (!Split(text, base, ext) || base.empty()) return std::nullopt;
  if (!FillPart(base, fcb.data(), 8, true) || !FillPart(ext, fcb.data() + 8, 3, true)) {
    return std::nullopt;
  }
  return fcb;
}

FcbName ToFcb(std::string_view canonicalName) {
  FcbName fcb;
  fcb.fill(' ');
  if (canonicalName == "." || canonicalName == "..") {
    for (size_t i = 0; i < canonicalName.size(); ++i) fcb[i] = '.';
    return fcb;
  }
  std::string_view base, ext;
  Split(canonicalName, base, ext);
  for (size_t i = 0; i < base.size() && i < 8; ++i) fcb[i] = Upper(base[i]);
  for (size_t i = 0; i < ext.size() && i < 3; ++i) fcb[8 + i] = Upper(ext[i]);
  return fcb;
}

bool Matches(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && Upper(pattern[i]) != Upper(name[i])) return false;
  }
  return true;
}

void ParseFcbName(const char* text, char out[11]) {
  for (int i = 0; i < 11; ++i) out[i] = ' ';
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (Upper(p[0]) >= 'A' && Upper(p[0]) <= 'Z' && p[1] == ':') p += 2;
  // "." and ".." are names of their own, not an empty name with extension.
  if (p[0] == '.' && IsTerminator(p[1]) && p[1] != '.') {
    out[0] = '.';
    return;
  }
  if (p[0] == '.' && p[1] == '.' && IsTerminator(p[2]) && p[2] != '.') {
    out[0] = out[1] = '.';
    return;
  }
  auto part = [&p](char* to, int width) {
    int i = 0;
    while (!IsTerminator(*p)) {
      if (*p == '*') {
        for (; i < width; ++i) to[i] = '?';
      } else if (i < width) {
        to[i++] = Upper(*p);
      }
      ++p;
    }
  };
  part(out, 8);
  if (*p == '.') {
    ++p;
    part(out + 8, 3);
  }
}

std::string AliasFor(std::string_view hostName, unsigned n) {
  while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
  const size_t dot = hostName.rfind('.');
  std::string_view base = dot == std::string_view::npos ? hostName : hostName.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : hostName.substr(dot + 1);
  // Blanks and dots vanish; any other character DOS refuses becomes '_'.
  auto clean = [](std::string_view s, size_t limit) {
    std::string r;
    for (char c : s) {
      if (r.size() == limit) break;
      if (c == ' ' || c == '.') continue;
      r += IsNameChar(c) ? Upper(c) : '_';
    }
    return r;
  };
  std::string suffix(1, '~');
  suffix += std::to_string(n);
  std::string alias = clean(base, suffix.size() < 8 ? 8 - suffix.size() : 0);
  if (alias.empty()) alias.push_back('_');
  alias += suffix;
  const std::string extension = clean(ext, 3);
  if (!extension.empty()) {
    alias += '.';
    alias += extension;
  }
  return alias;
}

std::string AliasMaker::Next(std::string_view hostName) {
  std::string candidate;
  // n of one to six digits; past that no alias fits eight characters (a
  // folder would need over a million names of one beginning to get there).
  for (unsigned first = 1; first <= 100000; first *= 10) {
    unsigned& n = next_[AliasFor(hostName, first)];
    if (n < first) n = first;
    while (n < first * 10) {
      candidate = AliasFor(hostName, n++);
      if (taken_.insert(candidate).second) return candidate;
    }
  }
  return candidate;
}

}  // namespace hosted::dos_names
