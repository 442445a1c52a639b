// DOS file names: the 8.3 form, the blank-filled 11-byte form of directory
// entries and FCBs, wildcard matching, DOS's file-name parser (29h) and the
// short aliases under which host names that are no 8.3 names are shown.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hosted::dos_names {

// Name part (8) and extension part (3), each filled with blanks.
using FcbName = std::array<char, 11>;

char Upper(char c);
std::string Upper(std::string_view text);

// May the character stand in a DOS name (either case)? Letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~; nothing beyond ASCII.
bool IsNameChar(char c);

// A host name that DOS can show as it stands, case aside: 1 to 8 name
// characters and, after one dot, 1 to 3 more.
bool IsShortName(std::string_view hostName);

// A name typed on the DOS side in its canonical form: upper case, the name
// part cut to 8 characters and the extension to 3, as DOS cuts them. None
// when it is no valid name (bad characters, several dots, empty name part,
// wildcards).
std::optional<std::string> CanonicalName(std::string_view text);

// A search pattern ("*.*", "A?C.TXT") in the 11-byte form, '*' spread into
// '?'. None when it holds characters DOS refuses.
std::optional<FcbName> PatternFcb(std::string_view text);

// The 11-byte form of a canonical name, "." and ".." included.
FcbName ToFcb(std::string_view canonicalName);

// Does a name in the 11-byte form match a pattern ('?' matches anything)?
bool Matches(const FcbName& pattern, const FcbName& name);

// DOS function 29h with no option bits: leading blanks and tabs skipped, a
// drive prefix passed over, the name and extension parts filled with blanks,
// '*' spread into '?', parsing ending at the first terminator.
void ParseFcbName(const char* text, char out[11]);

// The n-th alias candidate for a host name: up to 6 characters of its name
// (fewer when n has more digits), "~n", and up to 3 of its last extension.
std::string AliasFor(std::string_view hostName, unsigned n);

// Gives host names their aliases in the order asked: the first candidate
// (n = 1, 2, ...) that is not yet in `taken`, which it then adds. It keeps,
// for each group of candidates that differ only in n, where the search got
// to, so that many names with one beginning cost a try each, not a walk
// from ~1 each.
class AliasMaker {
 public:
  explicit AliasMaker(std::unordered_set<std::string>& taken) : taken_(taken) {}
  std::string Next(std::string_view hostName);

 private:
  std::unordered_set<std::string>& taken_;
  // Keyed by the group's first candidate: it holds the name part, the width
  // of n and the extension, which is all the members share.
  std::unordered_map<std::string, unsigned> next_;
};

}  // namespace hosted::dos_names
