#include "commands/alias_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelko {
namespace {

// Runs operations written as "+name=body" (define), "-name" (remove) and "!"
// (remove all), and gives the list as "name=body" texts.
std::vector<std::string> Apply(AliasList& list, const std::vector<std::string>& operations) {
  for (const std::string& op : operations) {
    if (op == "!") {
      list.RemoveAllAliases();
    } else if (op[0] == '-') {
      list.RemoveAlias(op.substr(1));
    } else {
      const std::size_t eq = op.find('=');
      list.DefineAlias(op.substr(1, eq - 1), op.substr(eq + 1));
    }
  }
  std::vector<std::string> shown;
  for (const AliasEntry& e : list.Entries()) shown.push_back(e.name + "=" + e.body);
  return shown;
}

struct ListCase {
  std::vector<std::string> operations;
  std::vector<std::string> expected;
};

TEST(AliasList, DefineRemoveAndOrder) {
  const ListCase cases[] = {
      {{"+j=JOIN", "+j=JOIN #home"}, {"j=JOIN #home"}},
      {{"+j=JOIN", "+w=WHOIS", "+j=JOIN #home"}, {"w=WHOIS", "j=JOIN #home"}},
      {{"+j=JOIN", "+J=JOIN #x"}, {"J=JOIN #x"}},
      {{"+j=JOIN", "-J"}, {}},
      {{"+a=1", "+b=2", "+A=3", "-B"}, {"A=3"}},
      {{"+a=1", "-nosuch"}, {"a=1"}},
      {{"+a=1", "+b=2", "!"}, {}},
      {{"+a=1", "!", "+b=2"}, {"b=2"}},
      // An empty body (only a file brings one in) hides the name from
      // FindAlias, so later definitions go beside it.
      {{"+x=", "+x=JOIN"}, {"x=", "x=JOIN"}},
      {{"+x=", "+x=JOIN", "+X=PART"}, {"x=", "x=JOIN", "X=PART"}},
      {{"+x=", "+x=JOIN", "-x"}, {"x=JOIN"}},
  };
  for (const ListCase& c : cases) {
    AliasList list;
    EXPECT_EQ(Apply(list, c.operations), c.expected) << testing::PrintToString(c.operations);
  }
}

TEST(AliasList, FindIgnoresCaseAndAnswersTheFirstEntry) {
  AliasList list;
  Apply(list, {"+j=JOIN", "+x=", "+x=PART", "+=WHOIS"});
  const std::pair<std::string, std::string> cases[] = {
      {"j", "JOIN"}, {"J", "JOIN"}, {"jj", ""}, {"x", ""}, {"X", ""}, {"", ""}, {"k", ""},
  };
  for (const auto& [name, body] : cases) EXPECT_EQ(list.FindAlias(name), body) << name;
}

TEST(AliasList, TextsAreCutTo255) {
  AliasList list;
  list.DefineAlias(std::string(300, 'n'), std::string(400, 'b'));
  ASSERT_EQ(list.Entries().size(), 1u);
  EXPECT_EQ(list.Entries()[0].name, std::string(255, 'n'));
  EXPECT_EQ(list.Entries()[0].body, std::string(255, 'b'));
  EXPECT_EQ(list.FindAlias(std::string(300, 'N')), std::string(255, 'b'));
}

// A removal is a change even of an alias the list does not hold: the file
// may hold it.
TEST(AliasList, TouchedOnlyByChanges) {
  struct Case {
    const char* what;
    void (*run)(AliasList&);
    bool touched;
  };
  const Case cases[] = {
      {"nothing", [](AliasList&) {}, false},
      {"a look-up", [](AliasList& l) { l.FindAlias("j"); }, false},
      {"a load of no file", [](AliasList& l) { l.LoadAliases("/nonexistent/zelko/ALIASES.IRC"); },
       false},
      {"a definition", [](AliasList& l) { l.DefineAlias("j", "JOIN"); }, true},
      {"a removal", [](AliasList& l) { l.RemoveAlias("j"); }, true},
      {"removing all", [](AliasList& l) { l.RemoveAllAliases(); }, true},
  };
  for (const Case& c : cases) {
    AliasList list;
    c.run(list);
    EXPECT_EQ(list.Touched(), c.touched) << c.what;
  }
}

}  // namespace
}  // namespace zelko
