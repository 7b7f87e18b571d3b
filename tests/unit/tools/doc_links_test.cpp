// The links between the documents (README.md and docs/*.md): each relative
// link reaches a file of the repository, and a link to #a-heading a heading
// of that page, named as the repository's host names headings. Pages move
// and headings change; a link left behind fails here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a page outside fenced code blocks, with code spans removed.
std::vector<std::string> ProseLines(const std::string& page) {
  static const std::regex kCodeSpan("`[^`]*`");
  std::vector<std::string> lines;
  std::istringstream in(page);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) lines.push_back(std::regex_replace(line, kCodeSpan, ""));
  }
  return lines;
}

// A heading's anchor: lower case, punctuation dropped, spaces as dashes.
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (const char c : heading) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80) {
      anchor += static_cast<char>(std::tolower(u));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

std::set<std::string> Anchors(const std::string& page) {
  static const std::regex kHeading("^#{1,6}\\s+(.*?)\\s*$");
  std::set<std::string> anchors;
  for (const std::string& line : ProseLines(page)) {
    std::smatch m;
    if (std::regex_match(line, m, kHeading)) anchors.insert(Anchor(m[1].str()));
  }
  return anchors;
}

// The targets of the page's links and pictures that are not addresses
// (http:, mailto: ...).
std::vector<std::string> RelativeLinks(const std::string& page) {
  static const std::regex kLink("\\]\\(([^)\\s]+)\\)");
  static const std::regex kAddress("^[a-zA-Z][a-zA-Z0-9+.-]*:.*");
  std::vector<std::string> links;
  for (const std::string& line : ProseLines(page)) {
    for (std::sregex_iterator it(line.begin(), line.end(), kLink), end; it != end; ++it) {
      const std::string target = (*it)[1].str();
      if (!std::regex_match(target, kAddress)) links.push_back(target);
    }
  }
  return links;
}

// "page.md: target" for each link of the page at `path` that reaches no
// file, or no heading of the page it names.
std::vector<std::string> BrokenLinks(const fs::path& path) {
  const std::string page = ReadAll(path);
  std::vector<std::string> broken;
  for (const std::string& link : RelativeLinks(page)) {
    const std::size_t hash = link.find('#');
    const std::string file = link.substr(0, hash);
    const fs::path target = file.empty() ? path : path.parent_path() / file;
    const bool reached =
        fs::exists(target) &&
        (hash == std::string::npos || Anchors(ReadAll(target)).count(link.substr(hash + 1)) > 0);
    if (!reached) broken.push_back(path.filename().string() + ": " + link);
  }
  return broken;
}

TEST(DocLinks, AnAnchorIsTheHeadingInLowerCaseWithoutPunctuation) {
  EXPECT_EQ(Anchor("Staying connected"), "staying-connected");
  EXPECT_EQ(Anchor("DCC: chats and files"), "dcc-chats-and-files");
  EXPECT_EQ(Anchor("Logging in: SASL and passwords"), "logging-in-sasl-and-passwords");
  EXPECT_EQ(Anchor("The start-up script"), "the-start-up-script");
  EXPECT_EQ(Anchor("`zelko-replay`, its lines"), "zelko-replay-its-lines");
}

TEST(DocLinks, ReadsLinksAndPicturesButNotAddressesOrCode) {
  const std::string page =
      "See [a](a.md#part), ![pic](pics/p.png) and [web](https://example.org).\n"
      "`[not](code.md)` stays code, and so does\n"
      "```\n[fenced](f.md)\n```\n"
      "| [in a table](t.md) | [mail](mailto:x@example.org) |\n";
  EXPECT_THAT(RelativeLinks(page), ElementsAre("a.md#part", "pics/p.png", "t.md"));
}

TEST(DocLinks, ALinkToAMissingPageOrHeadingIsBroken) {
  const TempDir temp("doc_links");
  ASSERT_FALSE(temp.path.empty());
  const fs::path dir = temp.path;
  std::ofstream(dir / "target.md") << "# Target\n\n## A part\n";
  std::ofstream(dir / "page.md") << "[ok](target.md#a-part) [here](#own) [gone](gone.md)\n"
                                    "[no part](target.md#other)\n\n## Own\n";
  EXPECT_THAT(BrokenLinks(dir / "page.md"),
              ElementsAre("page.md: gone.md", "page.md: target.md#other"));
}

TEST(DocLinks, EveryLinkOfTheDocumentsReachesAFileAndAHeading) {
  const char* root = std::getenv("ZELKO_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "ZELKO_SOURCE_DIR names the source tree";
  std::vector<fs::path> pages = {fs::path(root) / "README.md"};
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(root) / "docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  std::vector<std::string> broken;
  for (const fs::path& page : pages) {
    for (std::string& link : BrokenLinks(page)) broken.push_back(std::move(link));
  }
  EXPECT_THAT(broken, IsEmpty());
}

}  // namespace
}  // namespace zelko
