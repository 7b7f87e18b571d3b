/*
 * Exercises the per-network sections of the configuration text in both directions. Text is parsed
 * into top-level options and a list of networks, NetworkOptions lays a section's own keys over the
 * top-level ones, and UpdateConfigText writes the differences between two states back into the old
 * text. The tests depend on exact line numbers and exact output, because reports name the line and
 * untouched lines must survive as they were. Bad lines are tried one case at a time behind a good
 * network that has to come through unharmed.
 */
#include "core/settings/network_config.h"

#include <gtest/gtest.h>

#include "core/settings/config_file.h"

namespace zelko {
namespace {

constexpr std::string_view kTwoNetworks =
    "# my networks\n"
    "reconnect = no\n"
    "nick_colours = no\n"
    "\n"
    "[network beta]\n"
    "host = irc.example.net\n"
    "port = +6697\n"
    "nick = zk\n"
    "autoconnect = yes\n"
    "autojoin = #zelko\n"
    "autojoin = #private key\n"
    "# the account\n"
    "on_connect = /msg NickServ identify secret\n"
    "reconnect = yes\n"
    "alternate_nicks = zk_ zk__\n"
    "spell_languages = de_DE\n"
    "future_key = kept\n"
    "[network Gamma]\n"
    "host = 127.0.0.1\n";

TEST(NetworkConfigTest, SectionsAreReadAndOverlayTheTopLevelKeys) {
  const ConfigContent content = ParseConfigText(kTwoNetworks);
  ASSERT_EQ(content.networks.size(), 2u);
  // An unknown key in a section is reported and kept, as at the top.
  ASSERT_EQ(content.reports.size(), 1u);
  EXPECT_EQ(content.reports[0],
            "[CLIENT] ZELKO.CFG line 17: network beta: \"future_key\" is not a key of a network; "
            "kept");
  EXPECT_FALSE(content.options.reconnect);  // a section's key is not the top level's
  EXPECT_FALSE(content.options.nickColours);

  const NetworkConfig& beta = content.networks[0];
  EXPECT_EQ(beta.name, "beta");
  EXPECT_EQ(beta.host, "irc.example.net");
  EXPECT_EQ(beta.portText, "+6697");
  EXPECT_EQ(beta.nick, "zk");
  EXPECT_TRUE(beta.autoconnect);
  // Repeated autojoin lines add up in file order. A channel and its key stay together as one
  // string, which ChannelAndKey splits at the blank.
  EXPECT_EQ(beta.autojoin, (std::vector<std::string>{"#zelko", "#private key"}));
  EXPECT_EQ(beta.onConnect, std::vector<std::string>{"/msg NickServ identify secret"});
  const Options betaOptions = NetworkOptions(content.options, beta);
  // The top level says no and beta says yes; the section's value wins for beta alone.
  EXPECT_TRUE(betaOptions.reconnect);
  EXPECT_EQ(betaOptions.alternateNicks, (std::vector<std::string>{"zk_", "zk__"}));
  EXPECT_EQ(betaOptions.spellLanguages, std::vector<std::string>{"de_DE"});
  EXPECT_TRUE(content.options.spellLanguages.empty());
  EXPECT_FALSE(betaOptions.nickColours);  // a key outside the sections holds for all

  const NetworkConfig& gamma = content.networks[1];
  // Gamma gives no port and gets 6667.
  EXPECT_EQ(gamma.portText, "6667");
  EXPECT_FALSE(gamma.autoconnect);
  // Gamma sets no option keys, so the overlay must return the top-level options unchanged.
  EXPECT_EQ(NetworkOptions(content.options, gamma), content.options);
  EXPECT_EQ(ChannelAndKey("#private key"),
            (std::pair<std::string, std::string>{"#private", "key"}));
}

TEST(NetworkConfigTest, RewritingKeepsEveryOtherLineAndReadsBackAsWritten) {
  const ConfigContent before = ParseConfigText(kTwoNetworks);
  Options options = before.options;
  options.keepaliveSeconds = 30;  // a top-level key new to the file
  std::vector<NetworkConfig> networks = before.networks;
  // Removes #zelko, so one of the two autojoin lines has to disappear and the other stay.
  networks[0].autojoin.erase(networks[0].autojoin.begin());
  // Two values under one key must come out as two open_channel lines.
  networks[0].keys["open_channel"] = {"#zelko", "#private key"};
  // Without its own value beta follows the top level again, and its reconnect line must go.
  networks[0].keys.erase("reconnect");
  // Drops Gamma, whose header and host line must both leave the text.
  networks.erase(networks.begin() + 1);
  NetworkConfig delta;
  delta.name = "delta";
  delta.host = "::1";
  delta.portText = "6668";
  delta.keys["server_password"] = {"user/net2:pass"};
  networks.push_back(delta);

  // Takes the state before and after, and the text is edited by what differs between them. This is
  // how comments and the unknown future_key survive.
  const std::string text =
      UpdateConfigText(kTwoNetworks, before.options, options, before.networks, networks);
  // keepalive_seconds has to stand before the first section header, since below it the key would
  // belong to beta. Keys new to beta go at the end of its section, and the new network follows
  // after a blank line.
  EXPECT_EQ(text,
            "# my networks\n"
            "reconnect = no\n"
            "nick_colours = no\n"
            "\n"
            "keepalive_seconds = 30\n"
            "[network beta]\n"
            "host = irc.example.net\n"
            "port = +6697\n"
            "nick = zk\n"
            "autoconnect = yes\n"
            "autojoin = #private key\n"
            "# the account\n"
            "on_connect = /msg NickServ identify secret\n"
            "alternate_nicks = zk_ zk__\n"
            "spell_languages = de_DE\n"
            "future_key = kept\n"
            "open_channel = #zelko\n"
            "open_channel = #private key\n"
            "\n"
            "[network delta]\n"
            "host = ::1\n"
            "port = 6668\n"
            "server_password = user/net2:pass\n");
  const ConfigContent after = ParseConfigText(text);
  EXPECT_EQ(after.options, options);
  EXPECT_EQ(after.networks, networks);
  // Nothing changed: nothing rewritten.
  EXPECT_EQ(UpdateConfigText(text, options, options, networks, networks), text);
}

TEST(NetworkConfigTest, EachBadSectionLineIsReportedOnceAndLosesNothingElse) {
  struct Case {
    std::string_view lines;  // from line 3 on, after a good network on lines 1 and 2
    // The start of the expected report, without the "[CLIENT] ZELKO.CFG " prefix; it may stop
    // early.
    std::string_view report;
  };
  const Case cases[] = {
      {"[network]\nhost = x\n",
       "line 3: not a \"[network NAME]\" line (a name of letters, digits, - _ and .); the lines up "
       "to the next section are ignored"},
      {"[network a/b]\nhost = x\n", "line 3: not a \"[network NAME]\" line"},
      {"[server x]\n", "line 3: not a \"[network NAME]\" line"},
      {"[network ALPHA]\nhost = y\n",
       "line 3: a second section for network ALPHA; its lines are ignored"},
      {"[network b]\nport = 6667\n", "line 3: network b has no host; it cannot connect"},
      {"[network b]\nhost = h\nport = 70000\n",
       "line 5: network b: bad value \"70000\" for port (a port from 1 to 65535, a leading + for "
       "TLS); line ignored"},
      {"[network b]\nhost = h\nport = +0\n", "line 5: network b: bad value \"+0\" for port"},
      {"[network b]\nhost = two words\nhost = h\n",
       "line 4: network b: bad value \"two words\" for host"},
      {"[network b]\nhost = h\nautojoin = nochannel\n",
       "line 5: network b: bad value \"nochannel\" for autojoin"},
      {"[network b]\nhost = h\nautoconnect = maybe\n",
       "line 5: network b: bad value \"maybe\" for autoconnect (yes or no)"},
      {"[network b]\nhost = h\nkeepalive_seconds = -5\n",
       "line 5: network b: bad value \"-5\" for keepalive_seconds"},
      {"[network b]\nhost = h\nsasl_password = \x01\n",
       "line 5: network b: bad value for sasl_password"},
      {"[network b]\nhost = h\nwrap = no\n",
       "line 5: network b: wrap holds for every network, not in a section; ignored"},
      {"[network b]\nhost = h\njust words\n", "line 5: not a \"key = value\" line; ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines));
    const std::string text = "[network alpha]\nhost = a.example\n" + std::string(c.lines);
    const ConfigContent content = ParseConfigText(text);
    // Exactly one report: the ignored lines below a bad header must not add their own, and a good
    // host after a bad one must not leave a complaint about a missing host.
    ASSERT_EQ(content.reports.size(), 1u);
    // rfind with position 0 can match at the very start only, so this is a prefix test.
    EXPECT_EQ(content.reports[0].rfind("[CLIENT] ZELKO.CFG " + std::string(c.report), 0), 0u)
        << content.reports[0];
    // Needed before networks[0] is read.
    ASSERT_FALSE(content.networks.empty());
    EXPECT_EQ(content.networks[0].host, "a.example");
    // The file rewritten keeps the bad lines as they were.
    EXPECT_EQ(UpdateConfigText(text, content.options, content.options, content.networks,
                               content.networks),
              text);
  }
}

}  // namespace
}  // namespace zelko
