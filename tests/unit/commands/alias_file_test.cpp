#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/alias_list.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/commands/command_fixture.h"

namespace zelko {
namespace {

std::string Record(std::string_view name, std::string_view body) {
  return EncodeAliasFile({{std::string(name), std::string(body)}});
}

std::vector<std::string> Shown(const AliasList& list) {
  std::vector<std::string> shown;
  for (const AliasEntry& e : list.Entries()) shown.push_back(e.name + "=" + e.body);
  return shown;
}

TEST(AliasFile, RecordLayout) {
  const std::string file = EncodeAliasFile({{"j", "JOIN"}, {"w", "WHOIS"}});
  ASSERT_EQ(file.size(), 1024u);
  std::string first(512, '\0');
  first[0] = 1;
  first[1] = 'j';
  first[256] = 4;
  first.replace(257, 4, "JOIN");
  EXPECT_EQ(file.substr(0, 512), first);
  EXPECT_EQ(file[512], 1);
  EXPECT_EQ(file[513], 'w');
  EXPECT_EQ(file[768], 5);
  EXPECT_EQ(file.substr(769, 5), "WHOIS");

  const std::string full = Record(std::string(255, 'n'), std::string(255, 'b'));
  EXPECT_EQ(static_cast<unsigned char>(full[0]), 255);
  EXPECT_EQ(static_cast<unsigned char>(full[256]), 255);
  EXPECT_EQ(DecodeAliasFile(full),
            (std::vector<AliasEntry>{{std::string(255, 'n'), std::string(255, 'b')}}));
}

TEST(AliasFile, DecodesWholeRecordsOnly) {
  const std::string two = EncodeAliasFile({{"a", "1"}, {"b", "2"}});
  std::string lengthTooBig = Record("ab", "JOIN");
  lengthTooBig[0] = static_cast<char>(200);  // reaches into the zero filler only
  struct Case {
    std::string content;
    std::vector<AliasEntry> expected;
  };
  const Case cases[] = {
      {"", {}},
      {std::string(100, 'x'), {}},
      {two.substr(0, 511), {}},
      {two.substr(0, 600), {{"a", "1"}}},
      {two + std::string(76, '\xff'), {{"a", "1"}, {"b", "2"}}},  // 1100 bytes
      {lengthTooBig, {{"ab" + std::string(198, '\0'), "JOIN"}}},
      {std::string(512, '\xff'), {{std::string(255, '\xff'), std::string(255, '\xff')}}},
      {std::string(512, '\0'), {{"", ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAliasFile(c.content), c.expected) << "size " << c.content.size();
  }
}

TEST(AliasFile, RandomContentRoundTrips) {
  std::mt19937 random(7);
  for (int run = 0; run < 50; ++run) {
    std::string content(random() % 3000, '\0');
    for (char& c : content) c = static_cast<char>(random());
    const std::vector<AliasEntry> entries = DecodeAliasFile(content);
    EXPECT_EQ(entries.size(), content.size() / 512);
    EXPECT_EQ(DecodeAliasFile(EncodeAliasFile(entries)), entries);
  }
}

class AliasFileOnDisk : public testing::Test {
 protected:
  AliasFileOnDisk() { fixture.context.dataDirectory = dir.path; }
  std::string File() const { return dir.File("ALIASES.IRC"); }

  TempDir dir;
  CommandFixture fixture;
  AliasList& aliases = fixture.context.aliases;
};

TEST_F(AliasFileOnDisk, SaveWritesRecordsOrDeletesTheFile) {
  aliases.DefineAlias("j", "JOIN");
  aliases.DefineAlias("w", "WHOIS");
  aliases.SaveAliases(File());
  EXPECT_EQ(ReadBytes(File()), EncodeAliasFile(aliases.Entries()));

  aliases.RemoveAllAliases();
  aliases.SaveAliases(File());
  EXPECT_FALSE(std::filesystem::exists(File()));
  aliases.SaveAliases(File());  // no file: no error
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AliasFileOnDisk, LoadDefinesInFileOrderWithoutEmptyingTheList) {
  WriteBytes(File(), EncodeAliasFile({{"B", "from file"}, {"c", "3"}}));
  aliases.DefineAlias("a", "1");
  aliases.DefineAlias("b", "2");
  aliases.LoadAliases(File());
  EXPECT_EQ(Shown(aliases), (std::vector<std::string>{"a=1", "B=from file", "c=3"}));
  EXPECT_TRUE(aliases.Touched());
}

TEST_F(AliasFileOnDisk, LoadOfA1100ByteFileAndOfNoFile) {
  aliases.LoadAliases(File());
  EXPECT_TRUE(aliases.Empty());
  EXPECT_FALSE(aliases.Touched());

  WriteBytes(File(), EncodeAliasFile({{"x", ""}, {"y", "WHO"}}) + std::string(76, 'z'));
  aliases.LoadAliases(File());
  EXPECT_EQ(Shown(aliases), (std::vector<std::string>{"x=", "y=WHO"}));
  aliases.DefineAlias("x", "PART");  // beside the empty-bodied one
  EXPECT_EQ(Shown(aliases), (std::vector<std::string>{"x=", "y=WHO", "x=PART"}));
  EXPECT_EQ(aliases.FindAlias("X"), "");
}

TEST_F(AliasFileOnDisk, ExitSaveLeavesAnUntouchedFileAlone) {
  const std::string stored = EncodeAliasFile({{"keep", "JOIN #mine"}});
  WriteBytes(File(), stored);
  EXPECT_EQ(SaveAliasesAtExit(fixture.context).error, FileError::None);
  EXPECT_EQ(ReadBytes(File()), stored);
}

// The run's changes are applied to the stored file, whether or not the run
// loaded it: a stored alias goes only when the run redefined or removed it.
TEST_F(AliasFileOnDisk, ExitSaveAppliesTheRunsChangesToTheStoredAliases) {
  const std::vector<AliasEntry> stored = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  struct Case {
    const char* what;
    std::function<void(AliasList&)> run;
    std::vector<AliasEntry> saved;  // empty: no file
  };
  const std::vector<Case> cases = {
      {"one alias defined",
       [](AliasList& l) { l.DefineAlias("x", "X"); },
       {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"x", "X"}}},
      {"defined and removed",
       [](AliasList& l) {
         l.DefineAlias("x", "X");
         l.RemoveAlias("x");
       },
       stored},
      {"a stored one redefined",
       [](AliasList& l) { l.DefineAlias("B", "two"); },
       {{"a", "1"}, {"c", "3"}, {"B", "two"}}},
      {"a stored one removed",
       [](AliasList& l) {
         l.DefineAlias("x", "X");
         l.RemoveAlias("A");
       },
       {{"b", "2"}, {"c", "3"}, {"x", "X"}}},
      {"loaded, then one removed",
       [this](AliasList& l) {
         l.LoadAliases(File());
         l.RemoveAlias("b");
       },
       {{"a", "1"}, {"c", "3"}}},
      {"all removed",
       [](AliasList& l) {
         l.DefineAlias("x", "X");
         l.RemoveAllAliases();
       },
       {}},
  };
  for (const Case& c : cases) {
    WriteBytes(File(), EncodeAliasFile(stored));
    AliasList list;
    c.run(list);
    EXPECT_EQ(list.SaveAliases(File()).error, FileError::None) << c.what;
    if (c.saved.empty()) {
      EXPECT_FALSE(std::filesystem::exists(File())) << c.what;
    } else {
      EXPECT_EQ(DecodeAliasFile(ReadBytes(File())), c.saved) << c.what;
    }
  }
}

// After a save the file holds the changes: the end of the run adds only
// what came after it.
TEST_F(AliasFileOnDisk, ASaveTakesTheChangesAlong) {
  WriteBytes(File(), EncodeAliasFile({{"a", "1"}}));
  aliases.DefineAlias("b", "2");
  EXPECT_EQ(aliases.SaveAliases(File()).error, FileError::None);
  EXPECT_FALSE(aliases.Touched());
  WriteBytes(File(), EncodeAliasFile({{"z", "26"}}));  // changed meanwhile
  EXPECT_EQ(SaveAliasesAtExit(fixture.context).error, FileError::None);
  EXPECT_EQ(DecodeAliasFile(ReadBytes(File())), (std::vector<AliasEntry>{{"z", "26"}}));
}

// A stored file that cannot be read is neither loaded nor overwritten.
TEST_F(AliasFileOnDisk, AStoredFileThatIsNoRegularFileIsLeftAlone) {
  std::filesystem::create_symlink("/dev/zero", File());
  EXPECT_EQ(aliases.LoadAliases(File()), FileError::NotRegular);
  EXPECT_TRUE(aliases.Empty());
  aliases.DefineAlias("j", "JOIN");
  EXPECT_EQ(aliases.SaveAliases(File()).error, FileError::NotRegular);
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_TRUE(aliases.Touched());
}

TEST_F(AliasFileOnDisk, ExitSaveAfterLoadWritesTheLoadedAliases) {
  const std::string stored = EncodeAliasFile({{"keep", "JOIN #mine"}});
  WriteBytes(File(), stored);
  aliases.LoadAliases(File());
  std::filesystem::remove(File());
  SaveAliasesAtExit(fixture.context);
  EXPECT_EQ(ReadBytes(File()), stored);
}

}  // namespace
}  // namespace zelko
