// DCC requests inside CTCP, the saved file's name, and acknowledgements.
#include <gtest/gtest.h>

#include "protocol/dcc_ack.h"
#include "protocol/dcc_file_name.h"
#include "protocol/dcc_offer.h"

namespace zelko {
namespace {

struct ParseCase {
  const char* label;
  std::string request;
  DccRefusal refusal;
  DccVerb verb = DccVerb::Chat;
  std::string fileName = "";
  std::string address = "";
  std::uint16_t port = 0;
  std::uint64_t number = 0;  // size of a Send, position of a Resume or Accept
  std::string token = "";
};

TEST(DccRequest, ParsesWhatPeersSend) {
  const std::vector<ParseCase> cases = {
      {"chat", "DCC CHAT chat 2130706433 5000", DccRefusal::None, DccVerb::Chat, "", "127.0.0.1",
       5000},
      {"chat in any case, extra spaces", "dcc  chat  CHAT 3232235777  6000", DccRefusal::None,
       DccVerb::Chat, "", "192.168.1.1", 6000},
      {"passive chat", "DCC CHAT chat 2130706433 0 17", DccRefusal::None, DccVerb::Chat, "",
       "127.0.0.1", 0, 0, "17"},
      {"ipv6 chat", "DCC CHAT chat ::1 5001", DccRefusal::None, DccVerb::Chat, "", "::1", 5001},
      {"send", "DCC SEND a.txt 2130706433 5000 12", DccRefusal::None, DccVerb::Send, "a.txt",
       "127.0.0.1", 5000, 12},
      {"quoted name", "DCC SEND \"my file.txt\" 2130706433 5000 12", DccRefusal::None,
       DccVerb::Send, "my file.txt", "127.0.0.1", 5000, 12},
      {"size beyond 4 GiB", "DCC SEND big.iso 2130706433 5000 5000000000", DccRefusal::None,
       DccVerb::Send, "big.iso", "127.0.0.1", 5000, 5000000000},
      {"passive send", "DCC SEND a.txt 16909060 0 12 99", DccRefusal::None, DccVerb::Send, "a.txt",
       "1.2.3.4", 0, 12, "99"},
      {"passive send with address 0", "DCC SEND a.txt 0 0 12 99", DccRefusal::None, DccVerb::Send,
       "a.txt", "0.0.0.0", 0, 12, "99"},
      {"passive answer", "DCC SEND a.txt 2130706433 5002 12 99", DccRefusal::None, DccVerb::Send,
       "a.txt", "127.0.0.1", 5002, 12, "99"},
      {"dotted address", "DCC SEND a.txt 10.0.0.2 5000 1", DccRefusal::None, DccVerb::Send, "a.txt",
       "10.0.0.2", 5000, 1},
      {"resume", "DCC RESUME a.txt 5000 1024", DccRefusal::None, DccVerb::Resume, "a.txt", "", 5000,
       1024},
      {"quoted resume", "DCC RESUME \"a b.txt\" 5000 1024", DccRefusal::None, DccVerb::Resume,
       "a b.txt", "", 5000, 1024},
      {"passive accept", "DCC ACCEPT a.txt 0 1024 99", DccRefusal::None, DccVerb::Accept, "a.txt",
       "", 0, 1024, "99"},
      {"privileged port", "DCC CHAT chat 2130706433 25", DccRefusal::PrivilegedPort},
      {"privileged send port", "DCC SEND a 2130706433 1023 5", DccRefusal::PrivilegedPort},
      {"port 0 without token", "DCC SEND a 2130706433 0 5", DccRefusal::PortWithoutToken},
      {"resume port 0 without token", "DCC RESUME a 0 5", DccRefusal::PortWithoutToken},
      {"address 0", "DCC CHAT chat 0 5000", DccRefusal::ZeroAddress},
      {"ipv6 address 0", "DCC SEND a :: 5000 1", DccRefusal::ZeroAddress},
      {"dotted address 0", "DCC SEND a 0.0.0.0 5000 1", DccRefusal::ZeroAddress},
      {"absurd size", "DCC SEND a 2130706433 5000 99999999999999999", DccRefusal::AbsurdSize},
      {"size too long to be a number", "DCC SEND a 2130706433 5000 999999999999999999999",
       DccRefusal::Malformed},
      {"negative size", "DCC SEND a 2130706433 5000 -1", DccRefusal::Malformed},
      {"address beyond 32 bits", "DCC CHAT chat 4294967296 5000", DccRefusal::Malformed},
      {"port beyond 65535", "DCC CHAT chat 2130706433 65536", DccRefusal::Malformed},
      {"no size", "DCC SEND a 2130706433 5000", DccRefusal::Malformed},
      {"unclosed quote", "DCC SEND \"a b 2130706433 5000 1", DccRefusal::Malformed},
      {"words after the token", "DCC SEND a 2130706433 5000 1 2 3", DccRefusal::Malformed},
      {"chat without its word", "DCC CHAT 2130706433 5000", DccRefusal::Malformed},
      {"address text", "DCC CHAT chat localhost 5000", DccRefusal::Malformed},
      {"empty", "DCC", DccRefusal::NotDcc},
      {"other kind", "DCC XMIT a 1 2 3", DccRefusal::UnknownVerb},
      {"not dcc", "VERSION", DccRefusal::NotDcc},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.label);
    const DccParse parse = ParseDccRequest(c.request);
    EXPECT_EQ(parse.refusal, c.refusal);
    ASSERT_EQ(parse.request.has_value(), c.refusal == DccRefusal::None);
    if (!parse.request) continue;
    const DccRequest& r = *parse.request;
    EXPECT_EQ(r.verb, c.verb);
    EXPECT_EQ(r.fileName, c.fileName);
    EXPECT_EQ(r.address, c.address);
    EXPECT_EQ(r.port, c.port);
    EXPECT_EQ(r.verb == DccVerb::Send ? r.size : r.position, c.number);
    EXPECT_EQ(r.token, c.token);
  }
}

TEST(DccRequest, BuildsWhatPeersRead) {
  EXPECT_EQ(DccWireAddress("127.0.0.1"), "2130706433");
  EXPECT_EQ(DccWireAddress("::ffff:127.0.0.1"), "2130706433");
  EXPECT_EQ(DccWireAddress("::1"), "::1");
  EXPECT_EQ(DccWireAddress("no address"), "");
  EXPECT_EQ(BuildDccChat("2130706433", 5000, ""), "DCC CHAT chat 2130706433 5000");
  EXPECT_EQ(BuildDccChat("2130706433", 0, "7"), "DCC CHAT chat 2130706433 0 7");
  EXPECT_EQ(BuildDccSend("a b.txt", "2130706433", 5000, 5000000000, ""),
            "DCC SEND \"a b.txt\" 2130706433 5000 5000000000");
  EXPECT_EQ(BuildDccSend("q\"x\x01.txt", "::1", 0, 3, "9"), "DCC SEND q_x_.txt ::1 0 3 9");
  EXPECT_EQ(BuildDccResume(DccVerb::Resume, "a.txt", 5000, 10, ""), "DCC RESUME a.txt 5000 10");
  EXPECT_EQ(BuildDccResume(DccVerb::Accept, "a b", 0, 10, "9"), "DCC ACCEPT \"a b\" 0 10 9");
  // What is built reads back the same.
  const DccParse back = ParseDccRequest(BuildDccSend("a b.txt", "2130706433", 5000, 7, "3"));
  ASSERT_TRUE(back.request);
  EXPECT_EQ(back.request->fileName, "a b.txt");
  EXPECT_EQ(back.request->token, "3");
}

TEST(DccFileName, NeverLeavesTheFolderOrHides) {
  const std::string longStem(300, 'x');
  const std::string longCjk = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "\xe6\x96\x87";  // 300 bytes of one 3-byte character
    return s;
  }();
  // The bidirectional controls, and characters beside them in the code table.
  const std::string lre = "\xe2\x80\xaa", rle = "\xe2\x80\xab", pdf = "\xe2\x80\xac",
                    lro = "\xe2\x80\xad", rlo = "\xe2\x80\xae";
  const std::string lri = "\xe2\x81\xa6", rli = "\xe2\x81\xa7", fsi = "\xe2\x81\xa8",
                    pdi = "\xe2\x81\xa9";
  const std::string paragraphSeparator = "\xe2\x80\xa9", narrowSpace = "\xe2\x80\xaf";
  const struct {
    const char* label;
    std::string offered, saved;
  } cases[] = {
      {"plain", "notes.txt", "notes.txt"},
      {"unix path", "../../etc/passwd", "passwd"},
      {"windows path", "C:\\Windows\\win.ini", "win.ini"},
      {"hidden", ".bashrc", "bashrc"},
      {"option-like", "-rf", "rf"},
      {"dots only", "..", std::string(kFallbackDownloadName)},
      {"empty", "", std::string(kFallbackDownloadName)},
      {"trailing slash", "dir/", std::string(kFallbackDownloadName)},
      {"control bytes", "a\x01\nb\x7f.txt", "ab.txt"},
      {"right-to-left override", "holiday" + rlo + "gnp.sh", "holidaygnp.sh"},
      {"every embedding and override", lre + "a" + rle + "b" + pdf + "c" + lro + "d" + rlo + ".txt",
       "abcd.txt"},
      {"every isolate", "a" + lri + "b" + rli + "c" + fsi + "d" + pdi + ".txt", "abcd.txt"},
      {"override before a hidden name", rlo + ".bashrc", "bashrc"},
      {"override joined by taking one out", "a\xe2\x80" + rlo + "\xae.txt", "a.txt"},
      {"override joined across a control byte", "a\xe2\x80\x01\xae.txt", "a.txt"},
      {"neighbours of the controls kept", paragraphSeparator + narrowSpace + "x\xe2\x81\xa5",
       paragraphSeparator + narrowSpace + "x\xe2\x81\xa5"},
      {"spaces around", "  - a b.txt  ", "a b.txt"},
      {"long, extension kept", longStem + ".tar.gz", std::string(197, 'x') + ".gz"},
      {"long multi-byte cut whole", longCjk + ".txt", longCjk.substr(0, 195) + ".txt"},
      {"long, the cut before spaces", std::string(199, 'x') + "   tail", std::string(199, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string saved = SafeDownloadName(c.offered);
    EXPECT_EQ(saved, c.saved);
    EXPECT_LE(saved.size(), kMaxDownloadName);
  }
}

TEST(DccFileName, NumbersANewName) {
  EXPECT_EQ(NumberedName("notes.txt", 1), "notes (1).txt");
  EXPECT_EQ(NumberedName("README", 2), "README (2)");
  EXPECT_EQ(NumberedName("archive.tar.gz", 3), "archive.tar (3).gz");
  const std::string full = std::string(196, 'x') + ".txt";
  const std::string numbered = NumberedName(full, 12);
  EXPECT_EQ(numbered, std::string(191, 'x') + " (12).txt");
  EXPECT_EQ(numbered.size(), kMaxDownloadName);
}

TEST(DccAck, CarriesTheLow32BitsBeyond4GiB) {
  const auto ack = EncodeDccAck(0x1'0000'0102ull);
  EXPECT_EQ(std::string(ack.data(), ack.size()), std::string("\x00\x00\x01\x02", 4));
  EXPECT_EQ(DecodeDccAck("\xff\xff\xff\xfe"), 0xFFFFFFFEu);
  const struct {
    std::uint32_t ack;
    std::uint64_t sent, full;
  } cases[] = {
      {100, 200, 100},
      {200, 200, 200},
      {0x102, 0x1'0000'0200ull, 0x1'0000'0102ull},
      {0xFFFFFF00u, 0x1'0000'0010ull, 0xFFFFFF00ull},  // an ack from before the wrap
      {0, 0x1'0000'0000ull, 0x1'0000'0000ull},         // exactly 4 GiB
      {500, 200, 0},                                   // more than was sent: nothing
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendDccAck(c.ack, c.sent), c.full) << c.ack;
}

}  // namespace
}  // namespace zelko
