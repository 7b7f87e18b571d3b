#include "protocol/secret_mask.h"

#include <gtest/gtest.h>

#include <tuple>

namespace zelko {
namespace {

TEST(SecretMaskTest, ProtocolLines) {
  struct Case {
    const char* line;
    const char* masked;
  } cases[] = {
      {"PASS hunter2", "PASS ***"},
      {"PASS :hunter 2", "PASS :***"},
      {"PASS", "PASS"},
      {"OPER boss hunter2", "OPER boss ***"},
      {"oper boss", "oper boss"},
      {"AUTHENTICATE PLAIN", "AUTHENTICATE PLAIN"},
      {"AUTHENTICATE +", "AUTHENTICATE +"},
      {"AUTHENTICATE AGJvYgBodW50ZXIy", "AUTHENTICATE ***"},
      {":irc.test AUTHENTICATE +", ":irc.test AUTHENTICATE +"},
      {"PRIVMSG NickServ :IDENTIFY bob hunter2", "PRIVMSG NickServ :IDENTIFY ***"},
      // A label sent, and the server's echo with its tags and prefix.
      {"@label=4 PRIVMSG NickServ :IDENTIFY hunter2", "@label=4 PRIVMSG NickServ :IDENTIFY ***"},
      {"@label=4;msgid=m4 :me!me@h PRIVMSG NickServ :IDENTIFY hunter2",
       "@label=4;msgid=m4 :me!me@h PRIVMSG NickServ :IDENTIFY ***"},
      {"@a=b PASS hunter2", "@a=b PASS ***"},
      {"PRIVMSG nickserv@services.test :identify hunter2",
       "PRIVMSG nickserv@services.test :identify ***"},
      {"PRIVMSG NickServ :REGISTER pw bob@example.org", "PRIVMSG NickServ :REGISTER ***"},
      {"PRIVMSG NickServ :INFO bob", "PRIVMSG NickServ :INFO bob"},
      {"PRIVMSG #chan :IDENTIFY is a word", "PRIVMSG #chan :IDENTIFY is a word"},
      {"NICKSERV IDENTIFY hunter2", "NICKSERV IDENTIFY ***"},
      {"NS identify hunter2", "NS identify ***"},
      {"NICK bob", "NICK bob"},
      {"PRIVMSG NickServ :SET PASSWORD hunter2", "PRIVMSG NickServ :SET PASSWORD ***"},
      {"PRIVMSG NickServ :set pass hunter2", "PRIVMSG NickServ :set pass ***"},
      {"PRIVMSG NickServ :SET EMAIL a@b.org", "PRIVMSG NickServ :SET EMAIL a@b.org"},
      {"PRIVMSG NickServ :SET", "PRIVMSG NickServ :SET"},
      {"PRIVMSG bob :SET PASSWORD hunter2", "PRIVMSG bob :SET PASSWORD hunter2"},
      {"PRIVMSG NickServ :RELEASE bob hunter2", "PRIVMSG NickServ :RELEASE ***"},
      {"PRIVMSG NickServ :GHOST bob", "PRIVMSG NickServ :GHOST ***"},
      {"PRIVMSG ChanServ :IDENTIFY #c hunter2", "PRIVMSG ChanServ :IDENTIFY ***"},
      {"NOTICE chanserv@services.test :identify #c hunter2",
       "NOTICE chanserv@services.test :identify ***"},
      {"PRIVMSG NickServ,ChanServ :IDENTIFY hunter2", "PRIVMSG NickServ,ChanServ :IDENTIFY ***"},
      {"PRIVMSG #chan,NickServ :IDENTIFY hunter2", "PRIVMSG #chan,NickServ :IDENTIFY ***"},
      {"PRIVMSG #chan,bob :IDENTIFY hunter2", "PRIVMSG #chan,bob :IDENTIFY hunter2"},
      {"CS IDENTIFY #c hunter2", "CS IDENTIFY ***"},
      {"CHANSERV identify #c hunter2", "CHANSERV identify ***"},
      {"IDENTIFY hunter2", "IDENTIFY ***"},
      {"JOIN #a key", "JOIN #a ***"},
      {"JOIN #a,#b k1,k2", "JOIN #a,#b ***"},
      {"JOIN #a", "JOIN #a"},
      {":me!m@h JOIN :#a", ":me!m@h JOIN :#a"},
      {"MODE #a +k key", "MODE #a +k ***"},
      {"MODE #a -k key", "MODE #a -k ***"},
      {"MODE #a +lk 10 key", "MODE #a +lk 10 ***"},
      {"MODE #a +kl key 10", "MODE #a +kl ***"},
      {"MODE #a -l+k key", "MODE #a -l+k ***"},
      {"MODE #a +ov-b+k bob joe *!*@x key", "MODE #a +ov-b+k bob joe *!*@x ***"},
      {"MODE #a +fk 5:10 key", "MODE #a +fk ***"},  // an unknown mode hides more, never less
      {":srv MODE #a +k key", ":srv MODE #a +k ***"},
      {"MODE #a +k", "MODE #a +k"},
      {"MODE #a +nt", "MODE #a +nt"},
      {"MODE bob +ik", "MODE bob +ik"},
      {":srv 324 me #a +kl key 10", ":srv 324 me #a +kl ***"},
      {":srv 324 me #a +nt", ":srv 324 me #a +nt"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskProtocolSecrets(c.line), c.masked) << c.line;
}

TEST(SecretMaskTest, ChannelModeChangesAsShown) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"#a", "+k key", "+k ***"}, {"#a", "+o-k bob key", "+o-k bob ***"},
      {"#a", "+l 10", "+l 10"},   {"#a", "+k", "+k"},
      {"me", "+k x", "+k x"},  // a user's modes hold no key
  };
  for (const auto& [channel, change, shown] : cases) {
    EXPECT_EQ(MaskChannelModeChange(channel, change), shown) << change;
  }
}

TEST(SecretMaskTest, TypedLines) {
  struct Case {
    const char* line;
    const char* window;
    const char* masked;
  } cases[] = {
      {"/msg nickserv identify hunter2", "#chan", "/msg nickserv identify ***"},
      {"/MSG NickServ IDENTIFY bob hunter2", "", "/MSG NickServ IDENTIFY ***"},
      {"/query NickServ identify hunter2", "#a", "/query NickServ identify ***"},
      {"identify hunter2", "NickServ", "identify ***"},
      {"identify hunter2", "bob", "identify hunter2"},  // a message to a person
      {"/oper boss hunter2", "", "/oper boss ***"},
      {"oper boss hunter2", "", "oper boss ***"},  // the server window takes commands
      {"/pass secret", "#a", "/pass ***"},
      {"/ns identify hunter2", "#a", "/ns identify ***"},
      {"/msg bob identify hunter2", "#a", "/msg bob identify hunter2"},
      {"hello there", "#a", "hello there"},
      {"/join #a key", "", "/join #a ***"},
      {"/j #a,#b k1,k2", "#c", "/j #a,#b ***"},
      {"/join #a", "#c", "/join #a"},
      {"/mode #a +k key", "#a", "/mode #a +k ***"},
      {"mode #a +k key", "", "mode #a +k ***"},
      {"/m NickServ SET PASSWORD hunter2", "", "/m NickServ SET PASSWORD ***"},
      {"/messa nickserv identify hunter2", "", "/messa nickserv identify ***"},
      {"/noti NickServ identify hunter2", "", "/noti NickServ identify ***"},
      {"/msg NickServ,ChanServ IDENTIFY hunter2", "", "/msg NickServ,ChanServ IDENTIFY ***"},
      {"/cs identify #c hunter2", "#a", "/cs identify ***"},
      {"/ns set password hunter2", "#a", "/ns set password ***"},
      {"/ns set email bob@example.org", "#a", "/ns set email bob@example.org"},
      {"set password hunter2", "NickServ", "set password ***"},
      {"set password hunter2", "bob", "set password hunter2"},
      {"release me hunter2", "nickserv", "release ***"},
      {"identify #c hunter2", "ChanServ", "identify ***"},
      {"identify #c hunter2", "#c", "identify #c hunter2"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskTypedSecrets(c.line, c.window), c.masked) << c.line;
}

}  // namespace
}  // namespace zelko
