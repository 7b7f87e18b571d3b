// What real servers say of themselves and of a connection's end, as the
// client shows it: every ISUPPORT token of ngircd's and InspIRCd's 005
// lines whole (a colon or a comma inside a token kept), nothing left out,
// and their ERROR in words, never raw.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/core_client.h"
#include "tests/integration/inspircd_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/integration/test_pki.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

// InspIRCd takes about a second from registration to its welcome.
constexpr std::chrono::milliseconds kWelcome{8000};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The tokens of each 005 line a plain registration gets, up to the MOTD's end.
std::vector<std::vector<std::string>> FeatureTokens(std::uint16_t port) {
  RawClient raw(port);
  std::vector<std::vector<std::string>> lines;
  raw.Send("NICK watcher");
  raw.Send("USER watcher 0 * :Watcher");
  while (const std::optional<std::string> line = raw.ReadLine(kWelcome)) {
    const std::vector<std::string> words = Words(*line);
    if (words.size() < 3) continue;
    if (words[1] == "376" || words[1] == "422") break;
    if (words[0] == "PING") raw.Send("PONG " + words[1]);
    if (words[1] != "005") continue;
    std::vector<std::string>& tokens = lines.emplace_back();
    for (std::size_t i = 3; i < words.size() && !words[i].starts_with(':'); ++i) {
      tokens.emplace_back(words[i]);
    }
  }
  return lines;
}

// The server window shows each 005 line with every token the server sent.
void ExpectEveryTokenWhole(const CoreClient& client,
                           const std::vector<std::vector<std::string>>& sent) {
  ASSERT_FALSE(sent.empty());
  const std::vector<std::string>& lines = client.Server()->Lines();
  for (const std::vector<std::string>& tokens : sent) {
    ASSERT_FALSE(tokens.empty());
    const auto shown = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with("[SERVER] " + tokens.front() + " ");
    });
    ASSERT_NE(shown, lines.end()) << tokens.front();
    const std::vector<std::string> words = Words(*shown);
    for (const std::string& token : tokens) {
      EXPECT_NE(std::find(words.begin(), words.end(), token), words.end())
          << token << " not whole in: " << *shown;
    }
  }
}

void ExpectErrorInWords(CoreClient& client) {
  client.Type("", "/quit see you");
  ASSERT_TRUE(client.TickUntilShown("", "The server closed the connection: ", kWelcome));
  for (const std::string& line : client.Server()->Lines()) {
    EXPECT_FALSE(line.starts_with("ERROR")) << line;
    EXPECT_EQ(line.find("ERROR :"), std::string::npos) << line;
  }
}

TEST(ServerWordsTest, NgircdsFeaturesWholeAndItsErrorInWords) {
  NgircdServer server("ZelkoNet");
  ASSERT_TRUE(server.Running()) << server.Problem();
  const std::vector<std::vector<std::string>> sent = FeatureTokens(server.Port());
  CoreClient client("bob", server.Port());
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed());
  ASSERT_TRUE(client.TickUntilShown("", "End of MOTD", kWelcome));
  ExpectEveryTokenWhole(client, sent);
  ExpectErrorInWords(client);
}

TEST(ServerWordsTest, InspircdsFeaturesWholeAndItsErrorInWords) {
  TempDir dir;
  TestPki pki(dir.path);
  ASSERT_TRUE(pki.Made()) << pki.Problem();
  InspircdServer server(pki, {.services = false, .sts = false, .messages = true});
  ASSERT_TRUE(server.Running()) << server.Problem();
  const std::vector<std::vector<std::string>> sent = FeatureTokens(server.PlainPort());
  CoreClient client("bob", server.PlainPort());
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed(kWelcome));
  ASSERT_TRUE(client.TickUntilShown("", "End of ", kWelcome));
  ExpectEveryTokenWhole(client, sent);
  ExpectErrorInWords(client);
}

}  // namespace
}  // namespace zelko
