// The DCC rows of ZELKO.CFG: their defaults, what they accept and what they refuse.
#include <gtest/gtest.h>

#include "core/settings/config_file.h"
#include "core/settings/option_keys.h"

namespace zelko {
namespace {

// Parses small pieces of configuration text and compares the resulting options and reports with
// expected ones. The first test goes from the built-in defaults through a text that sets five
// keys, then back to text through UpdateConfigText. The second feeds one bad line at a time and
// expects a single report beside untouched defaults. Both use DefaultOptions as the reference, so
// a changed default shows up here first.
TEST(DccOptions, DefaultsAndGoodValues) {
  const Options d = DefaultOptions();
  EXPECT_EQ(d.downloadFolder, "downloads");
  EXPECT_FALSE(d.dccPassive);
  EXPECT_EQ(d.dccOwnAddress, "");
  EXPECT_EQ(d.dccPorts, (PortRange{1024, 65535}));
  EXPECT_EQ(d.dccStallSeconds, 120);
  const ConfigContent c = ParseConfigText(
      "download_folder = /srv/files\n"
      "dcc_passive = yes\n"
      "dcc_own_address = 203.0.113.7\n"
      "dcc_ports = 5000-5010\n"
      "dcc_stall_seconds = 30\n");
  EXPECT_TRUE(c.reports.empty());
  EXPECT_EQ(c.options.downloadFolder, "/srv/files");
  EXPECT_TRUE(c.options.dccPassive);
  EXPECT_EQ(c.options.dccOwnAddress, "203.0.113.7");
  EXPECT_EQ(c.options.dccPorts, (PortRange{5000, 5010}));
  EXPECT_EQ(c.options.dccStallSeconds, 30);
  EXPECT_EQ(ParseConfigText("dcc_stall_seconds = 0\n").options.dccStallSeconds, 0);  // never
  // A single number is a range of one port: 6000 is read as first 6000 and last 6000.
  EXPECT_EQ(ParseConfigText("dcc_own_address = 2001:db8::1\ndcc_ports = 6000\n").options.dccPorts,
            (PortRange{6000, 6000}));
  // Written back in the form read.
  Options changed = d;
  changed.dccPorts = {7000, 7100};
  // The text is empty, so there is no dcc_ports line to change; the difference between the two
  // option sets has to add one.
  EXPECT_NE(UpdateConfigText("", d, changed).find("dcc_ports = 7000-7100"), std::string::npos);
}

TEST(DccOptions, BadValuesFallBackToTheDefault) {
  const struct {
    const char* line;
    const char* report;
  } cases[] = {
      {"dcc_ports = 22-80", "ports from 1024 to 65535"},
      {"dcc_ports = 6000-5000", "FIRST-LAST"},
      {"dcc_ports = 1024-70000", "FIRST-LAST"},
      {"dcc_ports = many", "FIRST-LAST"},
      {"dcc_own_address = my.host.example", "an IPv4 or IPv6 address in digits"},
      {"dcc_own_address = 1.2.3.4; rm -rf", "an IPv4 or IPv6 address in digits"},
      {"dcc_passive = sometimes", "yes or no"},
      {"dcc_stall_seconds = -1", "a whole number from 0 to 86400"},
      {"dcc_stall_seconds = 86401", "a whole number from 0 to 86400"},
      {"dcc_stall_seconds = two minutes", "a whole number from 0 to 86400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ConfigContent content = ParseConfigText(std::string(c.line) + "\n");
    // An assertion that stops the test, because the next line reads reports[0].
    ASSERT_EQ(content.reports.size(), 1u);
    EXPECT_NE(content.reports[0].find(c.report), std::string::npos) << content.reports[0];
    // Comparing the whole option set also catches a bad line that disturbs some other key.
    EXPECT_EQ(content.options, DefaultOptions());
  }
}

}  // namespace
}  // namespace zelko
