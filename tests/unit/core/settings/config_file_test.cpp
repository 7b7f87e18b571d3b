#include "core/settings/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "core/session.h"
#include "core/settings/option_keys.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/core/session_stubs.h"

namespace zelko {
namespace {

const std::string kFingerprint(64, 'a');

TEST(OptionKeyTableTest, EveryRowIsWhole) {
  std::set<std::string_view> names;
  for (const OptionKey& key : OptionKeys()) {
    SCOPED_TRACE(std::string(key.name));
    EXPECT_TRUE(names.insert(key.name).second) << "named twice";
    EXPECT_FALSE(key.page.empty());
    EXPECT_FALSE(key.label.empty());
    ASSERT_TRUE(key.codec.read && key.codec.values);
    EXPECT_EQ(key.codec.repeatable, key.codec.clear != nullptr);
    // The one default is a valid value of its own key.
    Options scratch = DefaultOptions();
    if (key.codec.clear) key.codec.clear(scratch);
    EXPECT_TRUE((key.codec.repeatable && key.defaultText.empty()) ||
                key.codec.read(key, key.defaultText, scratch));
  }
  EXPECT_EQ(FindOptionKey("sasl_mechanism"), &OptionKeys()[1]);
  EXPECT_EQ(FindOptionKey("no_such_key"), nullptr);
  const Options defaults = DefaultOptions();
  EXPECT_EQ(defaults.saslMechanism, SaslMechanism::None);
  EXPECT_TRUE(defaults.alternateNicks.empty() && defaults.stsPolicies.empty());
}

// What a field holds in a bare Options{}: zero, "no", the first choice,
// nothing; the port range is the one row with a form of its own.
std::vector<std::string> BareValues(const OptionKey& key) {
  if (key.name == "dcc_ports") return {"0-0"};
  switch (key.codec.kind) {
    case OptionKind::Number: return {"0"};
    case OptionKind::YesNo: return {"no"};
    case OptionKind::Choice: return {std::string(key.choices.front())};
    case OptionKind::Records: return {};
    case OptionKind::Text:
    case OptionKind::Words: break;
  }
  return {""};
}

// A default is spelled once, in its row: DefaultOptions() writes every row's
// default back as the row spells it, and a bare Options{} holds no default of
// its own, so an initialiser in options.h that repeats a row's default (or
// contradicts it) fails here.
TEST(OptionKeyTableTest, TheDefaultsAreTheRowsAndOnlyTheRows) {
  const Options bare{};
  for (const OptionKey& key : OptionKeys()) {
    SCOPED_TRACE(std::string(key.name));
    const std::vector<std::string> spelled = key.codec.repeatable && key.defaultText.empty()
                                                 ? std::vector<std::string>{}
                                                 : std::vector{std::string(key.defaultText)};
    EXPECT_EQ(key.codec.values(key, DefaultOptions()), spelled);
    EXPECT_EQ(key.codec.values(key, bare), BareValues(key)) << "a default spelled in options.h";
  }
  // Settings read from a file start from the same defaults.
  EXPECT_EQ(ConfigContent{}.options, DefaultOptions());
  EXPECT_EQ(ParseConfigText("").options, DefaultOptions());
}

// The Options dialog edits a copy while the connection may store a policy
// or a trusted certificate: both survive its OK.
TEST(OptionKeyTableTest, TakingTheDialogsChangesKeepsWhatChangedMeanwhile) {
  const TrustedCertificate a{"a.test", std::string(64, 'a')}, b{"b.test", std::string(64, 'b')},
      c{"c.test", std::string(64, 'c')};
  Options before = DefaultOptions();
  before.saslAccount = "old";
  before.tlsTrustedFingerprints = {a, b};
  Options base = before;  // what the client learned while the dialog was open
  base.tlsTrustedFingerprints.push_back(c);
  base.stsPolicies.push_back({"irc.test", 6697, 2000000000});
  base.keepaliveSeconds = 30;
  Options after = before;  // what the person did
  after.saslAccount = "new";
  after.tlsTrustedFingerprints = {b};
  after.wrap = false;

  TakeChangedOptions(base, before, after);
  EXPECT_EQ(base.saslAccount, "new");
  EXPECT_FALSE(base.wrap);
  EXPECT_EQ(base.keepaliveSeconds, 30);
  EXPECT_EQ(base.tlsTrustedFingerprints, (std::vector<TrustedCertificate>{b, c}));
  EXPECT_EQ(base.stsPolicies, (std::vector<StsPolicy>{{"irc.test", 6697, 2000000000}}));
}

TEST(ConfigParseTest, ReadsValuesAsWritten) {
  const ConfigContent c = ParseConfigText(
      "\xEF\xBB\xBF# settings\r\n"
      "  sasl_mechanism   =  PLAIN \r\n"
      "sasl_account = alice\n"
      "sasl_password = p#ss = word\n"  // a '#' or '=' in a value is part of it
      "\n"
      "server_password = first\n"
      "server_password = second\n"  // the last line counts
      "alternate_nicks =  ali   al1ce \n"
      "tls_trusted_fingerprint = Irc.Example.NET " +
      std::string(64, 'A') +
      "\n"
      "tls_trusted_fingerprint = 127.0.0.1 " +
      std::string("AB") + std::string(31 * 3, 'x') +
      "\n"
      "sts_policy = irc.example.net 6697 1900000000\n"
      "some_future_key = whatever\n");
  const Options& o = c.options;
  EXPECT_EQ(o.saslMechanism, SaslMechanism::Plain);
  EXPECT_EQ(o.saslAccount, "alice");
  EXPECT_EQ(o.saslPassword, "p#ss = word");
  EXPECT_EQ(o.serverPassword, "second");
  EXPECT_EQ(o.alternateNicks, (std::vector<std::string>{"ali", "al1ce"}));
  EXPECT_EQ(o.tlsTrustedFingerprints,
            (std::vector<TrustedCertificate>{{"irc.example.net", kFingerprint}}));
  EXPECT_EQ(o.stsPolicies, (std::vector<StsPolicy>{{"irc.example.net", 6697, 1900000000}}));
  // Only the malformed fingerprint is reported; the unknown key is not.
  ASSERT_EQ(c.reports.size(), 1u);
  EXPECT_EQ(c.reports[0].rfind("[CLIENT] ZELKO.CFG line 10: bad value \"127.0.0.1 ABxx", 0), 0u);
  EXPECT_NE(c.reports[0].find("line ignored"), std::string::npos);
}

TEST(ConfigParseTest, BadValuesAreReportedOnceWithTheirLineAndTheDefaultUsed) {
  struct Case {
    std::string line;
    std::string report;  // after "[CLIENT] ZELKO.CFG line 2: "
  };
  const std::vector<Case> cases = {
      {"sasl_mechanism = scram",
       "bad value \"scram\" for sasl_mechanism (one of none, plain, external, scram-sha-256, "
       "scram-sha-512, ecdsa-nist256p-challenge); using \"none\""},
      {"sasl_account = a\001b",
       "bad value \"a?b\" for sasl_account (text without control characters, at most 400 "
       "bytes); using the default"},
      {"sasl_account = \xC3\x28", "bad value \"\xC3(\" for sasl_account"},
      {"sts_policy = host 0 1900000000", "bad value \"host 0 1900000000\" for sts_policy"},
      {"sts_policy = host 70000 5", "for sts_policy (HOST PORT EXPIRY"},
      {"tls_trusted_fingerprint = host abc", "for tls_trusted_fingerprint (HOST and"},
      {"just words", "not a \"key = value\" line; ignored"},
      {"= value", "not a \"key = value\" line; ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ConfigContent content = ParseConfigText("sasl_mechanism = plain\n" + c.line + "\n");
    ASSERT_EQ(content.reports.size(), 1u);
    EXPECT_EQ(content.reports[0].rfind("[CLIENT] ZELKO.CFG line 2: ", 0), 0u);
    EXPECT_NE(content.reports[0].find(c.report), std::string::npos) << content.reports[0];
  }
  // A bad line sets the default even after a good one.
  EXPECT_EQ(ParseConfigText("sasl_mechanism = plain\nsasl_mechanism = x\n").options.saslMechanism,
            SaslMechanism::None);
}

TEST(ConfigParseTest, PasswordsTakeUpTo1024BytesOtherTextsUpTo400) {
  struct Case {
    std::string key;
    std::size_t size;
    bool taken;
  };
  const Case cases[] = {{"sasl_password", 600, true},   {"sasl_password", 1024, true},
                        {"sasl_password", 1025, false}, {"server_password", 1024, true},
                        {"sasl_account", 400, true},    {"sasl_account", 401, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " of " + std::to_string(c.size));
    const std::string value(c.size, 'p');
    const ConfigContent content = ParseConfigText(c.key + " = " + value + "\n");
    EXPECT_EQ(content.reports.empty(), c.taken);
    const std::vector<std::string> values =
        FindOptionKey(c.key)->codec.values(*FindOptionKey(c.key), content.options);
    EXPECT_EQ(values.at(0), c.taken ? value : "");
    if (!c.taken) {
      EXPECT_NE(content.reports.at(0).find(c.key == "sasl_account" ? "at most 400 bytes"
                                                                   : "at most 1024 bytes"),
                std::string::npos)
          << content.reports[0];
    }
  }
}

TEST(ConfigParseTest, SecretValuesNeverAppearInReports) {
  const std::pair<const char*, std::string> lines[] = {
      {"server_password", "hunter2\x7f"},
      {"sasl_password", "hunter2\x7f"},
      {"proxy", "socks5://bob:hunter2@127.0.0.1"},  // no port
  };
  for (const auto& [key, value] : lines) {
    const ConfigContent c = ParseConfigText(std::string(key) + " = " + value + "\n");
    ASSERT_EQ(c.reports.size(), 1u);
    EXPECT_EQ(c.reports[0].find("hunter2"), std::string::npos) << c.reports[0];
    EXPECT_NE(c.reports[0].find("using the default"), std::string::npos);
  }
}

TEST(ConfigUpdateTest, OnlyWhatChangedIsRewritten) {
  const std::string text =
      "# my settings\n"
      "server_password =   old  \n"
      "unknown_key = kept as it is\n"
      "server_password = older\n"
      "sasl_mechanism = bogus\n"
      "tls_trusted_fingerprint = a.net " +
      kFingerprint +
      "\n"
      "# trusted by hand\n"
      "tls_trusted_fingerprint = b.net " +
      std::string(64, 'b') +
      "\n"
      "\n"
      "sasl_account = alice";
  const Options before = ParseConfigText(text).options;
  Options after = before;
  after.serverPassword = "new";
  after.tlsTrustedFingerprints.erase(after.tlsTrustedFingerprints.begin());
  after.tlsTrustedFingerprints.push_back({"c.net", std::string(64, 'c')});
  after.stsPolicies.push_back({"d.net", 6697, 1900000000});
  EXPECT_EQ(UpdateConfigText(text, before, after),
            "# my settings\n"
            "server_password = new\n"
            "unknown_key = kept as it is\n"
            "sasl_mechanism = bogus\n"  // not changed by the run: left for the person to mend
            "# trusted by hand\n"
            "tls_trusted_fingerprint = b.net " +
                std::string(64, 'b') +
                "\n"
                "tls_trusted_fingerprint = c.net " +
                std::string(64, 'c') +
                "\n"
                "\n"
                "sasl_account = alice\n"
                "sts_policy = d.net 6697 1900000000\n");
  // Nothing changed: the text as it was, CR LF lines and all.
  const std::string crlf = "a = b\r\n#c\r\nsasl_account = x\r\n";
  const Options same = ParseConfigText(crlf).options;
  EXPECT_EQ(UpdateConfigText(crlf, same, same), crlf);
  EXPECT_EQ(ParseConfigText(UpdateConfigText(text, before, after)).options, after);
  // The byte order mark is the file's: kept in front when its first line goes.
  const std::string marked = "\xEF\xBB\xBFsts_policy = a.net 1 2\n\xEF\xBB\xBFsasl_account = x\n";
  const Options withMark = ParseConfigText(marked).options;
  EXPECT_EQ(withMark.saslAccount, "");  // a mark inside the file is part of a key
  Options dropped = withMark;
  dropped.stsPolicies.clear();
  EXPECT_EQ(UpdateConfigText(marked, withMark, dropped),
            "\xEF\xBB\xBF\xEF\xBB\xBFsasl_account = x\n");
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.context.dataDirectory = dir.path; }
  std::string FilePath() const { return dir.File("ZELKO.CFG"); }

  TempDir dir;
  SessionRig rig;
};

TEST_F(ConfigFileTest, WrittenOnlyWhenChangedForItsOwnerOnly) {
  ReadConfigFile(rig.context);
  EXPECT_TRUE(rig.context.pendingServerLines.empty());
  ASSERT_TRUE(WriteConfigFile(rig.context));
  EXPECT_FALSE(std::filesystem::exists(FilePath()));  // nothing to keep: no file

  // A leftover temporary file of another mode does not widen the new file.
  WriteBytes(FilePath() + ".tmp", "junk");
  ::chmod((FilePath() + ".tmp").c_str(), 0666);
  rig.context.options.saslPassword = "s3cret";
  ASSERT_TRUE(WriteConfigFile(rig.context));
  struct stat info {};
  ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadBytes(FilePath()), "sasl_password = s3cret\n");
  EXPECT_EQ(rig.context.optionsOnDisk, rig.context.options);
}

TEST_F(ConfigFileTest, ARewriteKeepsWhatWasEditedMeanwhile) {
  WriteBytes(FilePath(), "sasl_account = alice\n");
  ReadConfigFile(rig.context);
  // The person edits the file while the program runs ...
  WriteBytes(FilePath(), "sasl_account = alice\n# added by hand\nlog_folder = /tmp/l\n");
  // ... and the program then changes another setting.
  rig.context.options.saslMechanism = SaslMechanism::External;
  ASSERT_TRUE(WriteConfigFile(rig.context));
  EXPECT_EQ(ReadBytes(FilePath()),
            "sasl_account = alice\n# added by hand\nlog_folder = /tmp/l\n"
            "sasl_mechanism = external\n");
}

TEST_F(ConfigFileTest, ReportsShowInTheServerWindowOnceAfterItIsCleared) {
  WriteBytes(FilePath(), "# x\nsasl_mechanism = maybe\n");
  ReadConfigFile(rig.context);
  rig.context.settings = {"127.0.0.1", "6667", "me", "me", "Me"};
  ConnectWithSettings(rig.context);
  const std::string report =
      "[CLIENT] ZELKO.CFG line 2: bad value \"maybe\" for sasl_mechanism (one of none, plain, "
      "external, scram-sha-256, scram-sha-512, ecdsa-nist256p-challenge); using \"none\"\r\n";
  EXPECT_EQ(rig.serverWindow.output, report);
  rig.context.session.connected = false;
  ConnectWithSettings(rig.context);
  EXPECT_EQ(rig.serverWindow.output, "");
}

// A file with a password that other users may read or write is closed to
// them when it is read, said in one line; without a password, or already
// private, it is left as it is and nothing is said.
TEST_F(ConfigFileTest, AFileWithAPasswordOpenToOthersIsMadePrivate) {
  struct Case {
    std::string text;
    unsigned mode;
    unsigned modeAfter;
  };
  const Case cases[] = {
      {"server_password = hunter2\n", 0644, 0600},
      {"sasl_password = hunter2\n", 0640, 0600},
      {"sasl_password = hunter2\n", 0606, 0600},
      {"sasl_password = hunter2\n", 0620, 0600},  // others may rewrite it
      {"sasl_password = hunter2\n", 0600, 0600},
      {"sasl_password = hunter2\n", 0400, 0400},
      {"sasl_account = bob\n", 0644, 0644},
      {"server_password =\n", 0644, 0644},  // a password key, but no password
      {"proxy = socks5://bob:hunter2@127.0.0.1:1080\n", 0644, 0600},
      {"proxy = none\n", 0644, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::to_string(c.mode));
    WriteBytes(FilePath(), c.text);
    ASSERT_EQ(::chmod(FilePath().c_str(), c.mode), 0);
    rig.context.pendingServerLines.clear();
    ReadConfigFile(rig.context);
    struct stat info {};
    ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.modeAfter);
    std::vector<std::string> told;
    if (c.modeAfter != c.mode) {
      char before[8];
      std::snprintf(before, sizeof before, "%04o", c.mode);
      told.push_back("[CLIENT] ZELKO.CFG holds a password and was open to other users (" +
                     std::string(before) + "): now readable by you only (0600)");
    }
    EXPECT_EQ(rig.context.pendingServerLines, told);
    EXPECT_EQ(ReadBytes(FilePath()), c.text);
  }
}

// A link in the file's place is read through, but its target's mode is never
// changed through it.
TEST_F(ConfigFileTest, ALinkInTheFilesPlaceIsNotChanged) {
  const std::string target = dir.File("elsewhere");
  WriteBytes(target, "sasl_password = hunter2\n");
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(::symlink(target.c_str(), FilePath().c_str()), 0);
  ReadConfigFile(rig.context);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ConfigFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  ASSERT_EQ(::mkfifo(FilePath().c_str(), 0600), 0);  // would block a plain read
  ReadConfigFile(rig.context);
  ASSERT_EQ(rig.context.pendingServerLines.size(), 1u);
  EXPECT_NE(rig.context.pendingServerLines[0].find("Cannot read ZELKO.CFG"), std::string::npos);
  EXPECT_EQ(rig.context.options, DefaultOptions());
  rig.context.options.saslAccount = "bob";
  EXPECT_FALSE(WriteConfigFile(rig.context));
  struct stat info {};
  ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(ReadRegularFileTest, OnlyRegularFilesWithinTheCap) {
  TempDir dir;
  WriteBytes(dir.File("f"), "12345");
  EXPECT_EQ(ReadClientFile(dir.File("f"), 5).content, "12345");
  EXPECT_EQ(ReadClientFile(dir.File("f"), 4).error, FileError::TooLarge);
  EXPECT_EQ(ReadClientFile(dir.path, 100).error, FileError::NotRegular);
  EXPECT_EQ(ReadClientFile("/dev/zero", 100).error, FileError::NotRegular);
  EXPECT_EQ(ReadClientFile(dir.File("missing"), 100).error, FileError::Missing);
}

}  // namespace
}  // namespace zelko
