#include "protocol/secret_mask.h"

#include <gtest/gtest.h>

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
      {"PRIVMSG nickserv@services.test :identify hunter2", "PRIVMSG nickserv@services.test :identify ***"},
      {"PRIVMSG NickServ :REGISTER pw bob@example.org", "PRIVMSG NickServ :REGISTER ***"},
      {"PRIVMSG NickServ :INFO bob", "PRIVMSG NickServ :INFO bob"},
      {"PRIVMSG #chan :IDENTIFY is a word", "PRIVMSG #chan :IDENTIFY is a word"},
      {"NICKSERV IDENTIFY hunter2", "NICKSERV IDENTIFY ***"},
      {"NS identify hunter2", "NS identify ***"},
      {"NICK bob", "NICK bob"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskProtocolSecrets(c.line), c.masked) << c.line;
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
      {"/join #a key", "", "/join #a key"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskTypedSecrets(c.line, c.window), c.masked) << c.line;
}

}  // namespace
}  // namespace zelko
