/*
 * Checks how network and window names become log paths: one folder per network and one file per
 * window, with names that would lead elsewhere escaped and names that are too long cut and marked
 * with a hash.
 */
#include "core/records/log_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zelko {
namespace {

TEST(LogNamesTest, WindowNamesBecomeOneHarmlessFileName) {
  // Folding comes before escaping: a typed %2F is lowered and its % escaped, giving %252f, while a
  // real slash gives %2F. Only a dot at the start is escaped, so ".." becomes "%2E.".
  struct Case {
    std::string window;
    std::string file;
  } cases[] = {
      {"#Chan", "logs/Net/#chan.log"},
      {"#chan", "logs/Net/#chan.log"},
      {"#[Foo]", "logs/Net/#{foo}.log"},
      {"#con", "logs/Net/#con.log"},
      {"#a/b", "logs/Net/#a%2Fb.log"},
      {"#a%2Fb", "logs/Net/#a%252fb.log"},  // never the same file as #a/b
      {"#a\\b", "logs/Net/#a|b.log"},       // folded by rfc1459, no separator left
      {"..", "logs/Net/%2E..log"},
      {".hidden", "logs/Net/%2Ehidden.log"},
      {"#a\001b\x7f", "logs/Net/#a%01b%7F.log"},
      {"Bob", "logs/Net/bob.log"},
      {"", "logs/Net/(server).log"},
      {"#caf\xC3\xA9", "logs/Net/#caf\xC3\xA9.log"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogFilePath("logs", "Net", c.window, CaseMapping::Rfc1459), c.file) << c.window;
  }
}

TEST(LogNamesTest, HostileNetworkNamesStayInsideTheFolder) {
  EXPECT_EQ(LogFilePath("/l/", "../../etc", "#a", CaseMapping::Ascii), "/l/%2E.%2F..%2Fetc/#a.log");
  EXPECT_EQ(LogFilePath("l", "", "#a", CaseMapping::Ascii), "l/%00/#a.log");
  const std::string path = LogFilePath("l", std::string(300, 'N'), "#a", CaseMapping::Ascii);
  // The folder is what lies between "l/" and the next slash. Its capital N's stay, as a network
  // name is not folded.
  const std::string folder = path.substr(2, path.find('/', 2) - 2);
  EXPECT_LE(folder.size(), kMaxLogFileName);
  EXPECT_EQ(folder.substr(0, 111), std::string(111, 'N'));
  EXPECT_EQ(folder[111], '~');
}

// Cut names keep whole characters and escapes, and differ by their hash.
TEST(LogNamesTest, LongNamesAreCutWithAHashOfTheWhole) {
  // The two names share their first 201 characters, so after the cut only the hash can tell them
  // apart.
  const std::string a = "#" + std::string(200, 'a');
  const std::string b = a + "b";
  EXPECT_NE(SafeFileName(a), SafeFileName(b));
  EXPECT_EQ(SafeFileName(a).size(), kMaxLogFileName);
  const std::string wide = "#" + [] {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "\xC3\xA9";
    return s;
  }();
  const std::string cut = SafeFileName(wide);
  const std::string kept = cut.substr(0, cut.find('~'));
  // Past the # each character is two bytes, so an odd rest would mean half of one.
  EXPECT_EQ((kept.size() - 1) % 2, 0u) << "a character was split";
  const std::string slashes = "#" + std::string(100, '/');
  const std::string cutSlashes = SafeFileName(slashes);
  const std::string keptSlashes = cutSlashes.substr(0, cutSlashes.find('~'));
  // Each slash becomes the three characters %2F, so what is kept after the # must divide by three.
  EXPECT_EQ((keptSlashes.size() - 1) % 3, 0u) << "an escape was split";
  EXPECT_EQ(cutSlashes.find('/'), std::string::npos);
}

}  // namespace
}  // namespace zelko
