#include "core/command_line.h"

#include <array>

#include "core/version.h"

namespace zelko {

namespace {

// The toolkit's options that take the next argument as their value.
constexpr std::array<std::string_view, 16> kToolkitValueOptions = {
    "-platform",      "-platformpluginpath", "-platformtheme", "-plugin",
    "-qmljsdebugger", "-qwindowgeometry",    "-geometry",      "-qwindowicon",
    "-icon",          "-qwindowtitle",       "-title",         "-session",
    "-style",         "-stylesheet",         "-display",       "-name"};

bool TakesToolkitValue(std::string_view option) {
  if (option.find('=') != std::string_view::npos) return false;
  for (std::string_view known : kToolkitValueOptions) {
    if (option == known) return true;
  }
  return false;
}

struct Reader {
  const std::vector<std::string>& arguments;
  std::size_t next = 0;
  CommandLine line;

  // --name VALUE or --name=VALUE; false when the option is another.
  bool TakeValue(std::string_view name, std::optional<std::string>& into) {
    const std::string& word = arguments[next];
    if (word.compare(0, name.size(), name) != 0) return false;
    if (word.size() == name.size()) {
      if (next + 1 >= arguments.size()) {
        line.problem = std::string(name) + " needs a value";
        return true;
      }
      into = arguments[++next];
    } else if (word[name.size()] == '=') {
      into = word.substr(name.size() + 1);
    } else {
      return false;
    }
    return true;
  }

  void TakePositional(const std::string& word) {
    if (line.link) {
      line.problem = "only one link can be opened";
      return;
    }
    line.link = word;
  }

  void TakeOption() {
    const std::string& word = arguments[next];
    if (word == "--help" || word == "-h") {
      line.help = true;
    } else if (word == "--version") {
      line.version = true;
    } else if (TakeValue("--dir", line.folder)) {
    } else if (TakeValue("--record", line.record)) {
    } else if (TakeValue("--search", line.search)) {
    } else if (word.compare(0, 2, "--") == 0) {
      line.problem = "unknown option " + word;
    } else {
      line.toolkitArguments.push_back(word);
      if (TakesToolkitValue(word) && next + 1 < arguments.size()) {
        line.toolkitArguments.push_back(arguments[++next]);
      }
    }
  }
};

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  Reader reader{arguments, 0, {}};
  bool optionsEnded = false;
  for (; reader.next < arguments.size() && reader.line.problem.empty(); ++reader.next) {
    const std::string& word = arguments[reader.next];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (optionsEnded || word.empty() || word.front() != '-') {
      reader.TakePositional(word);
    } else {
      reader.TakeOption();
    }
  }
  return reader.line;
}

std::string UsageText() {
  return "Usage: zelko [--dir DIR] [--record FILE] [irc[s]://HOST[:PORT][/CHANNEL[,CHANNEL...]]]\n"
         "       zelko [--dir DIR] --search TEXT\n"
         "       zelko --help | --version\n"
         "\n"
         "An IRC client. Its files (ZELKO.INI, ALIASES.IRC, AUTOEXEC.IRC) are kept\n"
         "in the current directory, or in DIR.\n"
         "\n"
         "  --dir DIR    keep the files in DIR (made, private to you, when missing);\n"
         "               --dir= (empty) means $XDG_CONFIG_HOME/zelko, as the\n"
         "               desktop menu starts it\n"
         "  --record FILE\n"
         "               write the session to FILE as a zelko-replay script,\n"
         "               passwords masked, to attach to a bug report\n"
         "  LINK         connect to that server for this run and join its channels;\n"
         "               ircs:// is TLS; ports default to 6667 and 6697. When the\n"
         "               program already runs, the link is handed to it\n"
         "  --search TEXT\n"
         "               print the lines of the history that match TEXT (words,\n"
         "               \"phrases\", nick:NICK, in:WINDOW, network:NAME), oldest\n"
         "               first; exit 0 when some matched, 1 when none, 2 on an error\n"
         "  --help       show this text\n"
         "  --version    show the version\n";
}

std::string VersionText() {
  return std::string("Zelko Client for Windows Version ") + kVersionNumber + "\n";
}

}  // namespace zelko
