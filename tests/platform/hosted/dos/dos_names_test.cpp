#include "platform/hosted/dos/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace hosted::dos_names {
namespace {

TEST(DosNames, ParseFileNameFillsBothPartsWithBlanks) {
  struct Case {
    const char* text;
    const char* fcb;  // 11 characters
  } const cases[] = {
      {"README.TXT", "README  TXT"},
      {"a.b", "A       B  "},
      {"NAME", "NAME       "},
      {"*.*", "???????????"},
      {"AB*.C?", "AB??????C? "},
      {"LONGFILENAME.TEXT", "LONGFILETEX"},
      {"C:FOO.BAR", "FOO     BAR"},
      {"  \tX.Y", "X       Y  "},
      {".", ".          "},
      {"..", "..         "},
      {"FILE.EXT;junk", "FILE    EXT"},
      {"A B", "A          "},
      {"", "           "},
  };
  for (const Case& c : cases) {
    char out[11];
    ParseFcbName(c.text, out);
    EXPECT_EQ(std::string(out, 11), c.fcb) << c.text;
  }
}

TEST(DosNames, ShortNamesAndAliases) {
  struct Case {
    const char* host;
    bool shortName;
    const char* firstAlias;
  } const cases[] = {
      {"README.TXT", true, "README~1.TXT"},
      {"readme.txt", true, "README~1.TXT"},
      {"A", true, "A~1"},
      {"longfilename.txt", false, "LONGFI~1.TXT"},
      {"archive.tar.gz", false, "ARCHIV~1.GZ"},
      {".bashrc", false, "BASHRC~1"},
      {"two words.doc", false, "TWOWOR~1.DOC"},
      {"x.html", false, "X~1.HTM"},
      {"a+b=c", false, "A_B_C~1"},
      {"name.", false, "NAME~1"},
      {"caf\xc3\xa9.txt", false, "CAF__~1.TXT"},
      {"...", false, "_~1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsShortName(c.host), c.shortName) << c.host;
    EXPECT_EQ(AliasFor(c.host, 1), c.firstAlias) << c.host;
  }
  EXPECT_EQ(AliasFor("longfilename.txt", 12), "LONGF~12.TXT");
}

TEST(DosNames, AliasesAreTheFirstFreeCandidateEvenWhenGroupsOverlap) {
  // Stems that share five characters meet once n has two digits; names
  // that already look like aliases take their candidates first.
  const std::vector<std::string> preTaken = {"LONGNA~2.TXT", "LONGN~11.TXT", "LONGNB~1.TXT"};
  std::vector<std::string> names;
  for (int i = 0; i < 120; ++i) {
    names.push_back("longname" + std::to_string(i) + ".txt");
    if (i % 3 == 0) names.push_back("longnbme" + std::to_string(i) + ".txt");
    if (i % 7 == 0) names.push_back("longnbme" + std::to_string(i) + ".text");
  }
  std::unordered_set<std::string> taken(preTaken.begin(), preTaken.end());
  std::unordered_set<std::string> reference = taken;
  AliasMaker maker(taken);
  for (const std::string& name : names) {
    // What a walk from ~1 gives.
    unsigned n = 1;
    while (!reference.insert(AliasFor(name, n)).second) ++n;
    EXPECT_EQ(maker.Next(name), AliasFor(name, n)) << name;
  }
  EXPECT_EQ(taken, reference);
}

TEST(DosNames, CanonicalNamesAreCutAsDosCutsThem) {
  EXPECT_EQ(CanonicalName("readme.txt"), "README.TXT");
  EXPECT_EQ(CanonicalName("LongFileName.Text"), "LONGFILE.TEX");
  EXPECT_EQ(CanonicalName("NAME."), "NAME");
  for (const char* bad : {"", ".TXT", "A.B.C", "A*.TXT", "WHO?", "A B", "A|B", ".", ".."}) {
    EXPECT_FALSE(CanonicalName(bad).has_value()) << bad;
  }
}

TEST(DosNames, PatternsMatchInTheElevenByteForm) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } const cases[] = {
      {"*.*", "README.TXT", true}, {"*.*", "NOEXT", true},     {"*", "NOEXT", true},
      {"*", "README.TXT", false},  {"*.TXT", "a.txt", true},   {"?.TXT", "AB.TXT", false},
      {"A?.*", "A.BAS", true},     {"README", "README", true}, {"*.*", "..", true},
  };
  for (const Case& c : cases) {
    const auto fcb = PatternFcb(c.pattern);
    ASSERT_TRUE(fcb.has_value()) << c.pattern;
    EXPECT_EQ(Matches(*fcb, ToFcb(Upper(c.name))), c.matches) << c.pattern << " " << c.name;
  }
  EXPECT_FALSE(PatternFcb("A|B").has_value());
}

}  // namespace
}  // namespace hosted::dos_names
