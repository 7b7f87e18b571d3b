// The history against a private ngircd: a line said is shown again in its
// window after the program ended and started again, and `zelko --search`
// finds it while the client that writes the store still runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/records/history_feed.h"
#include "core/session.h"
#include "tests/integration/core_client.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

class HistoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<NgircdServer>("ZelkoNet"); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << server_->Problem(); }

  // A client keeping its files in `folder_`, joined to `channel`.
  std::unique_ptr<CoreClient> Joined(std::string_view nick, std::string_view channel) {
    auto client = std::make_unique<CoreClient>(nick, server_->Port());
    client->context.dataDirectory = folder_.path;
    ApplyLogSettings(client->context);
    client->Start();
    EXPECT_TRUE(client->TickUntilShown("", "End of MOTD"));
    client->Type("", "/join " + std::string(channel));
    EXPECT_TRUE(client->TickUntil([&] { return client->Window(channel) != nullptr; }));
    return client;
  }

  std::unique_ptr<RawClient> Person(std::string_view nick, std::string_view channel) {
    auto person = std::make_unique<RawClient>(server_->Port());
    EXPECT_TRUE(person->Register(nick));
    person->Send("JOIN " + std::string(channel));
    EXPECT_TRUE(person->WaitFor(" 366 "));
    return person;
  }

  static std::unique_ptr<NgircdServer> server_;
  TempDir folder_{"zelko-history"};
};

std::unique_ptr<NgircdServer> HistoryTest::server_;

TEST_F(HistoryTest, ALineSaidIsShownAgainAfterTheProgramStartsAgain) {
  {
    auto alice = Joined("alice", "#keep");
    auto bob = Person("bob", "#keep");
    bob->Send("PRIVMSG #keep :remember the milk");
    ASSERT_TRUE(alice->TickUntilShown("#keep", "remember the milk"));
    alice->Type("#keep", "I will");
    ASSERT_TRUE(bob->WaitFor("I will"));
  }  // the program ends
  auto alice = Joined("alice", "#keep");
  const std::vector<std::string>& lines = alice->Window("#keep")->Lines();
  std::vector<std::string> before;
  for (const std::string& line : lines) {
    if (line == kEarlierMark) break;
    before.push_back(line);
  }
  ASSERT_LT(before.size(), lines.size()) << "no earlier mark";
  const std::string earlier(kEarlierLinePrefix);
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ(before[before.size() - 2], earlier + "<bob> remember the milk");
  EXPECT_EQ(before.back(), earlier + "<alice> I will");
}

struct SearchRun {
  int status = -1;
  std::string output;
};

// The program itself, searching the folder's history.
SearchRun Search(const std::string& folder, const std::string& text) {
  char name[] = "/tmp/zelko-search-XXXXXX";
  const int out = ::mkstemp(name);
  SearchRun run;
  {
    Child child({ZELKO_PROGRAM, "--dir", folder, "--search", text}, "", {}, out);
    run.status = child.WaitForExit(10s).value_or(-1);
  }
  ::close(out);
  run.output = ReadBytes(name);
  ::unlink(name);
  return run;
}

TEST_F(HistoryTest, SearchFindsLinesWhileTheClientWritesThem) {
  if (std::string_view(ZELKO_PROGRAM).empty()) GTEST_SKIP() << "built without the program";
  auto alice = Joined("alice", "#find");
  auto bob = Person("bob", "#find");
  bob->Send(
      "PRIVMSG #find :a \x02"
      "findable\x02 word");
  ASSERT_TRUE(alice->TickUntilShown("#find", "word"));
  // Stored within a second of being shown, the client still running.
  SearchRun found;
  ASSERT_TRUE(alice->TickUntil(
      [&] {
        found = Search(folder_.path, "findable");
        return found.status == 0;
      },
      5s))
      << found.status << ": " << found.output;
  EXPECT_TRUE(std::regex_match(
      found.output,
      std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ZelkoNet #find <bob> a findable word\n)")))
      << found.output;
  EXPECT_EQ(Search(folder_.path, "nick:bob in:#find word").status, 0);
  EXPECT_EQ(Search(folder_.path, "unheardof").status, 1);
  EXPECT_EQ(Search(folder_.path, "\"").status, 2);  // nothing to search for
  TempDir empty{"zelko-nohistory"};
  EXPECT_EQ(Search(empty.path, "findable").status, 2);
}

}  // namespace
}  // namespace zelko
