#include "commands/typed_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/windows.h"
#include "protocol/text.h"
#include "tests/support/recording_client.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using Events = std::vector<std::string>;
using Aliases = std::vector<std::pair<std::string, std::string>>;

// Connected as "me", with the server window, the channel window of #chan and
// a query window with bob.
class TypingWorld {
 public:
  explicit TypingWorld(const Aliases& aliases = {}) {
    client.Start();
    for (const char* pending : {"#chan", "Query session to bob"}) {
      client.context.PendingWindowText = pending;
      OpenConversationWindow(client.context);
    }
    client.context.windows.Rename(3, "bob");
    for (const auto& [name, body] : aliases) client.context.aliases.DefineAlias(name, body);
    client.desktop.ClearEvents();
  }
  ConversationView& WindowNamed(const std::string& name) {
    if (name == "*") return *client.desktop.ServerWindow();
    return *client.desktop.Window(name);
  }
  Events Type(const std::string& window, const std::string& line) {
    HandleTypedLine(client.context, WindowNamed(window), line);
    Events events = client.desktop.Events();
    client.desktop.ClearEvents();
    return events;
  }

  RecordingClient client;
};

struct TypingRow {
  const char* window;
  std::string line;
  Events events;
  Aliases aliases = {};
};

const Aliases kWave = {{"wave", "ME waves at all"}, {"j", "JOIN"}};

TEST(TypedLine, EachKindRewritesThenTheResultShowsInItsWindow) {
  const std::vector<TypingRow> rows = {
      // The server window: every line is a command line.
      {"*", "join #chan", {"send JOIN #chan\\r\\n", "show * [me] /join #chan"}},
      {"*", "/whois bob", {"send whois bob\\r\\n", "show * [me] /whois bob"}},
      {"*", "hello", {"send hello\\r\\n", "show * [me] /hello"}},
      {"*", "", {"show * [me] /"}},
      // A channel window: text is a message there, the echo stays there.
      {"#chan", "hello", {"send PRIVMSG #chan :hello\\r\\n", "show #chan <me> hello"}},
      {"#chan",
       "/me waves",
       {"send PRIVMSG #chan :\\x01ACTION waves\\x01\\r\\n", "show #chan * me waves"}},
      {"#chan",
       "/ME waves",
       {"send PRIVMSG #chan :\\x01ACTION waves\\x01\\r\\n", "show #chan * me waves"}},
      {"#chan",
       "/me 1 2 3 4 5 6 7 8 9 10 11",  // the action keeps every word
       {"send PRIVMSG #chan :\\x01ACTION 1 2 3 4 5 6 7 8 9 10 11\\x01\\r\\n",
        "show #chan * me 1 2 3 4 5 6 7 8 9 10 11"}},
      {"#chan", "/message bob hi", {"send PRIVMSG bob :hi\\r\\n", "show * <*me*>hi"}},
      {"#chan", "/msg #other hi", {"send PRIVMSG #other :hi\\r\\n", "show #chan <me> hi"}},
      {"#chan", "/notice bob hi", {"send NOTICE bob :hi\\r\\n", "show #chan -> -me- hi"}},
      {"#chan", "/ctcp", {"show * [CTCP-ERROR] No nickname given"}},
      // A query window: its own messages' echo stays in it.
      {"bob", "hi", {"send PRIVMSG bob :hi\\r\\n", "show bob <*me*>hi"}},
      {"bob", "/msg bob hi", {"send PRIVMSG bob :hi\\r\\n", "show * <*me*>hi"}},
      {"bob", "/me nods", {"send PRIVMSG bob :\\x01ACTION nods\\x01\\r\\n", "show bob * me nods"}},
      // An alias whose body begins with ME is an action in the window.
      {"#chan",
       "/wave",
       {"send PRIVMSG #chan :\\x01ACTION waves at all\\x01\\r\\n", "show #chan * me waves at all"},
       kWave},
      {"#chan",
       "/WAVE and   smiles",  // typed words follow the body's
       {"send PRIVMSG #chan :\\x01ACTION waves at all and smiles\\x01\\r\\n",
        "show #chan * me waves at all and smiles"},
       kWave},
      {"bob",
       "/wave",
       {"send PRIVMSG bob :\\x01ACTION waves at all\\x01\\r\\n", "show bob * me waves at all"},
       kWave},
      {"#chan", "/j #x", {"send JOIN  #x        \\r\\n", "show * [me] /j #x"}, kWave},
      // The markers.
      {"#chan", "/quit bye", {"send QUIT :bye\\r\\n", "title * Server window", "show #chan \\t"}},
      {"#chan", "/alias", {"show * [CLIENT] No aliases defined"}},
      {"#chan",
       "/alias",
       {"show * [CLIENT] Listing all the aliases", "show * [ALIAS LIST] wave=ME waves at all",
        "show * [ALIAS LIST] j=JOIN", "show * [CLIENT] End of ALIAS list."},
       kWave},
      {"#chan", "/query carl", {"open query Query session to carl", "names carl carl"}},
      {"#chan", "/query Bob", {"box Error: The query session with Bob is already started"}},
      {"*", "/query", {"box Error: The query session with  is already started"}},
  };
  for (const TypingRow& row : rows) {
    TypingWorld world(row.aliases);
    EXPECT_EQ(world.Type(row.window, row.line), row.events) << row.window << " " << row.line;
  }
}

// A key or password an alias puts in its place stays out of a recording,
// as out of the echo; the line sent is as typed.
TEST(TypedLine, ARecordingHidesTheSecretsAnAliasPlaces) {
  TypingWorld world({{"kj", "JOIN #kj"}, {"op", "OPER admin"}});
  TempDir dir;
  const std::string path = dir.File("session.zr");
  ASSERT_EQ(world.client.context.recorder.Start(path, world.client.context.settings, true), "");
  EnterTypedLine(world.client.context, world.WindowNamed("*"), "/kj sesame");
  EnterTypedLine(world.client.context, world.WindowNamed("*"), "op hunter2");
  EnterTypedLine(world.client.context, world.WindowNamed("#chan"), "/kj #x");
  world.client.context.recorder.Stop();
  const std::string script = ReadBytes(path);
  EXPECT_EQ(script.find("sesame"), std::string::npos) << script;
  EXPECT_EQ(script.find("hunter2"), std::string::npos) << script;
  EXPECT_NE(script.find("> * /kj ***"), std::string::npos) << script;
  EXPECT_NE(script.find("> * op ***"), std::string::npos) << script;
}

// A window kept while the connection is down says what was not sent, with
// the secrets an alias places hidden too.
TEST(TypedLine, ANotSentLineHidesTheSecretsAnAliasPlaces) {
  TypingWorld world(Aliases{{"kj", "JOIN #kj"}});
  world.client.context.session.connected = false;
  EXPECT_EQ(world.Type("#chan", "/kj sesame"),
            (Events{"show #chan [CLIENT] Not connected: not sent: /kj ***"}));
  EXPECT_EQ(world.Type("#chan", "/kj"),
            (Events{"show #chan [CLIENT] Not connected: not sent: /kj"}));
}

TEST(TypedLine, AQueryByCommandNamesItsEntryAfterTheNick) {
  TypingWorld world;
  world.Type("*", "/query carl");
  const WindowTable& table = world.client.context.windows;
  ASSERT_EQ(table.ConversationCount(), 4);
  EXPECT_EQ(table.Entry(4).name, "carl");
  EXPECT_EQ(world.client.desktop.Window("carl")->Title(), "Query session to carl");
  EXPECT_EQ(world.Type("carl", "hi"),
            (Events{"send PRIVMSG carl :hi\\r\\n", "show carl <*me*>hi"}));
}

TEST(TypedLine, AQueryWithoutRoomForAWindowSaysSo) {
  TypingWorld world;
  ClientContext& context = world.client.context;
  while (context.windows.ConversationCount() < kMaxConversationWindows) {
    context.PendingWindowText = "#x";
    OpenConversationWindow(context);
  }
  world.client.desktop.ClearEvents();
  EXPECT_EQ(world.Type("*", "/query carl"), Events{"show * [CLIENT] No room for another window"});
}

TEST(TypedLine, ALongListingLineIsShownWholeOnItsOwnLine) {
  const std::string name(200, 'n');
  const std::string body = "JOIN " + std::string(100, 'b');
  TypingWorld world({{name, body}, {"j", "JOIN"}});
  const Events events = world.Type("*", "/alias");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1], "show * [ALIAS LIST] " + name + "=" + body);
  EXPECT_EQ(events[2], "show * [ALIAS LIST] j=JOIN");
}

}  // namespace
}  // namespace zelko
