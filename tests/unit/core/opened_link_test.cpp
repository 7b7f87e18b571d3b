#include "core/opened_link.h"

#include <gtest/gtest.h>

#include "core/receive_loop.h"
#include "core/session.h"
#include "core/settings/settings_file.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/core/session_stubs.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

class OpenedLinkTest : public ::testing::Test {
 protected:
  OpenedLinkTest() { context.settings = {"10.1.2.3", "6667", "bob", "bob", "Bob B"}; }

  Lines Sent() const { return rig.connector.Last() ? rig.connector.Last()->Lines() : Lines{}; }
  void Welcome() {
    rig.connector.Last()->incoming.push_back(":srv 001 bob :Welcome\r\n");
    for (int k = 0; k < 3; ++k) ReceiveTick(context);
  }

  SessionRig rig;
  CoreContext& context = rig.context;
};

TEST_F(OpenedLinkTest, TheLinksServerIsForThisRunOnly) {
  TempDir folder;
  context.dataDirectory = folder.path;
  OpenLink(context, "irc://127.0.0.1:7000/#a");
  ASSERT_EQ(rig.connector.attempts.size(), 1u);
  EXPECT_EQ(rig.connector.attempts[0],
            std::make_pair(std::string("127.0.0.1"), std::uint16_t{7000}));
  EXPECT_EQ(rig.serverWindow.title, "Server window (127.0.0.1)");
  // A second link to yet another server (the person agrees to leave the
  // first): the person's server is still kept.
  rig.desktop.answers = {true};
  OpenLink(context, "irc://irc.other.net/");
  EXPECT_EQ(rig.connector.attempts.back().first, "irc.other.net");
  ASSERT_TRUE(WriteSettingsFile(context));
  const auto saved = DecodeSettingsRecord(ReadBytes(folder.File("ZELKO.INI")));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->serverHost, "10.1.2.3");
  EXPECT_EQ(saved->portText, "6667");
  EXPECT_EQ(saved->ownNick, "bob");
  // The person's own choice in the dialog is what is kept from then on.
  AcceptServerDialog(context, "irc.mine.net", "6668");
  EXPECT_EQ(SettingsToSave(context).serverHost, "irc.mine.net");
  EXPECT_EQ(SettingsToSave(context).portText, "6668");
}

TEST_F(OpenedLinkTest, ChannelsAreJoinedAfterTheWelcome) {
  std::string many = "irc://h/";
  for (int k = 0; k < 40; ++k) many += "#channel" + std::to_string(k) + ",";
  OpenLink(context, many);
  EXPECT_EQ(Sent(), (Lines{"CAP LS 302\r\n", "NICK bob\r\n", "USER bob . . :Bob B\r\n"}))
      << "nothing before 001";
  Welcome();
  const Lines sent = Sent();
  ASSERT_GE(sent.size(), 5u);
  std::string joined;
  for (std::size_t k = 3; k < sent.size(); ++k) {
    ASSERT_EQ(sent[k].rfind("JOIN #channel", 0), 0u) << sent[k];
    EXPECT_LE(sent[k].size(), 5 + 240 + 2u);
    joined += sent[k].substr(5, sent[k].size() - 7) + ",";
  }
  EXPECT_EQ("irc://h/" + joined, many);
  Welcome();  // a second welcome joins nothing again
  EXPECT_EQ(Sent().size(), sent.size());
}

TEST_F(OpenedLinkTest, TheServerConnectedNowJustJoins) {
  OpenLink(context, "irc://10.1.2.3:6667");
  Welcome();
  OpenLink(context, "irc://10.1.2.3/#x,y");
  EXPECT_EQ(rig.connector.attempts.size(), 1u);
  EXPECT_EQ(Sent().back(), "JOIN #x,#y\r\n");
}

// The server connected now spelled another way (a final dot, upper case, a
// shortened numeric address) is still that server: its channels are joined
// without asking to leave it.
TEST_F(OpenedLinkTest, TheServerConnectedNowSpelledAnotherWayJustJoins) {
  context.settings.serverHost = "127.0.0.1";
  OpenLink(context, "irc://127.0.0.1:6667");
  Welcome();
  for (const char* host : {"127.0.0.1.", "127.1", "127.0.0.01"}) {
    OpenLink(context, std::string("irc://") + host + "/#x");
    EXPECT_EQ(rig.connector.attempts.size(), 1u) << host;
    EXPECT_EQ(Sent().back(), "JOIN #x\r\n") << host;
  }
  EXPECT_EQ(rig.desktop.questions, Lines{});
}

TEST_F(OpenedLinkTest, ALinkHandedOverBeforeTheWelcomeAddsItsChannels) {
  OpenLink(context, "irc://10.1.2.3:6667/#one");
  OpenLink(context, "irc://10.1.2.3/#two,#one");  // still registering
  Welcome();
  EXPECT_EQ(rig.connector.attempts.size(), 1u);
  EXPECT_EQ(Sent().back(), "JOIN #one,#two\r\n");
}

TEST_F(OpenedLinkTest, AnIrcsLinkConnectsOverTlsForThisRunOnly) {
  OpenLink(context, "ircs://irc.example.net/#a");
  ASSERT_EQ(rig.connector.requests.size(), 1u);
  EXPECT_EQ(rig.connector.requests[0].host, "irc.example.net");
  EXPECT_EQ(rig.connector.requests[0].port, 6697);
  EXPECT_TRUE(rig.connector.requests[0].tls);
  EXPECT_EQ(SettingsToSave(context).portText, "6667");
  // The same server over plain text is another server: it connects again.
  Welcome();
  rig.desktop.answers = {true};
  OpenLink(context, "irc://irc.example.net:6697/#b");
  ASSERT_EQ(rig.connector.requests.size(), 2u);
  EXPECT_FALSE(rig.connector.requests[1].tls);
}

TEST_F(OpenedLinkTest, UnusableLinksAreShownAndChangeNothing) {
  const std::pair<std::string, const char*> cases[] = {
      {"http://h/#a", "Error: Cannot open the link \"http://h/#a\": Only irc:// and ircs://"},
      {"irc://h/%23a\r\nQUIT", "Error: Cannot open the link \"irc://h/%23a??QUIT\": "},
      {"irc://" + std::string(300, 'h'), "Error: Cannot open the link \"irc://hhh"},
  };
  for (const auto& [link, box] : cases) {
    SCOPED_TRACE(link);
    rig.desktop.boxes.clear();
    OpenLink(context, link);
    ASSERT_EQ(rig.desktop.boxes.size(), 1u);
    EXPECT_EQ(rig.desktop.boxes[0].rfind(box, 0), 0u) << rig.desktop.boxes[0];
    EXPECT_LT(rig.desktop.boxes[0].size(), 250u);
  }
  EXPECT_TRUE(rig.connector.attempts.empty());
  EXPECT_EQ(context.settings.serverHost, "10.1.2.3");
  EXPECT_FALSE(context.savedServer);
}

}  // namespace
}  // namespace zelko
