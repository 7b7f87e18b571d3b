// The program's command line:
//
//   zelko [--dir DIR] [--record FILE] [irc[s]://HOST[:PORT][/CHANNEL[,CHANNEL...]]]
//   zelko [--dir DIR] --search TEXT
//   zelko --help | --version
//
// Options may also be written --dir=DIR. Single-dash options are the window
// toolkit's own (-style Windows, -platform offscreen ...) and are passed on
// to it with their values. "--" ends the options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct CommandLine {
  // --dir: the folder for the program's files; an empty text asks for the
  // desktop's folder (see core/files_folder.h).
  std::optional<std::string> folder;
  // --record: the session is written to this file as a replay script.
  std::optional<std::string> record;
  // The one argument that is not an option: a link to open (checked later,
  // so that a bad link is shown in a box and the program still starts).
  std::optional<std::string> link;
  // --search: print the history's lines matching this text, and end.
  std::optional<std::string> search;
  bool help = false;
  bool version = false;
  std::vector<std::string> toolkitArguments;
  // Not empty: the command line cannot be used; the text says why.
  std::string problem;
};

// `arguments` without the program's name.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();
// The version, as the About box shows it.
std::string VersionText();

}  // namespace zelko
