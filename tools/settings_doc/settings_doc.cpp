/*
 * Turns the key table into two texts: a Markdown page and the SETTINGS section of a man page. Both
 * start with fixed prose and then go through ByPage, which groups the keys by page and calls a
 * heading and an entry function of the chosen format. The entry functions share Description and
 * Values, so the two texts say the same of a key, and escape them for their own format with Cell
 * or Roff. WithManSettings then splices the section into an existing man page and leaves the rest
 * as it was.
 */
#include "tools/settings_doc/settings_doc.h"

#include <algorithm>

namespace zelko {

namespace {

// The Options pages in the order the keys first name them.
std::vector<std::string_view> Pages(std::span<const OptionKey> keys) {
  std::vector<std::string_view> pages;
  for (const OptionKey& key : keys) {
    // A page is added once even when its keys are not adjacent in the table. The views point at
    // the table's own text, so the table must outlive the list.
    if (std::find(pages.begin(), pages.end(), key.page) == pages.end()) pages.push_back(key.page);
  }
  return pages;
}

constexpr std::string_view kSecretNote =
    " A secret: masked in the Options dialog, never shown in a report or a log.";

std::string Description(const OptionKey& key) {
  std::string text(key.description);
  if (key.secret) text += kSecretNote;
  return text;
}

std::string Values(const OptionKey& key) {
  std::string text = ExpectedForm(key);
  if (key.codec.repeatable) text += "; one line for each";
  return text;
}

// A table cell: a '|' would end it.
std::string Cell(std::string_view text) {
  std::string cell;
  for (char c : text) {
    // The backslash goes in before the bar: "a|b" becomes "a\|b".
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell;
}

std::string MarkdownHeading(std::string_view page) {
  return "\n## " + std::string(page) + "\n\n| key | what it does | values | default |\n" +
         "|---|---|---|---|\n";
}

std::string MarkdownRow(const OptionKey& key) {
  const std::string byDefault = key.defaultText.empty() ? "(none)"
                                                        : "`" + std::string(key.defaultText) + "`";
  return "| `" + std::string(key.name) + "` | " + Cell(Description(key)) + " | " +
         Cell(Values(key)) + " | " + byDefault + " |\n";
}

// Text for a line of roff: backslashes written as \e, a hyphen as a minus
// where it is typed (in values), a leading '.' or '\'' not taken as a request.
std::string Roff(std::string_view text, bool typed) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && typed) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // Checked on the finished text, after the escapes: ".5" becomes "\&.5", where \& prints nothing
  // but keeps the dot from being first on the line.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManHeading(std::string_view page) { return ".SS " + std::string(page) + "\n"; }

std::string ManEntry(const OptionKey& key) {
  // The font changes are put round the text after Roff has run; passed through it, their own
  // backslashes would be printed.
  const std::string byDefault =
      key.defaultText.empty() ? std::string("none") : "\\fB" + Roff(key.defaultText, true) + "\\fR";
  // The name and the values are text a user types, so their hyphens become minus signs; the
  // description is prose and keeps plain hyphens.
  return ".TP\n.B " + Roff(key.name, true) + "\n" + Roff(Description(key), false) + "\n.br\n" +
         Roff("Values: " + Values(key) + ".", true) + " Default: " + byDefault + ".\n";
}

// The keys page by page: each page's heading, then the entry of each of its keys.
std::string ByPage(std::span<const OptionKey> keys, std::string (*heading)(std::string_view),
                   std::string (*entry)(const OptionKey&)) {
  std::string text;
  for (std::string_view page : Pages(keys)) {
    text += heading(page);
    for (const OptionKey& key : keys) {
      // The whole table is scanned for each page, so the keys of a page keep their table order and
      // no heading stands without an entry.
      if (key.page == page) text += entry(key);
    }
  }
  return text;
}

}  // namespace

std::vector<std::string_view> UndescribedKeys(std::span<const OptionKey> keys) {
  std::vector<std::string_view> names;
  for (const OptionKey& key : keys) {
    // A newline would end the Markdown table row early and start a new roff line in the middle of
    // an entry.
    if (key.description.empty() || key.description.find('\n') != std::string_view::npos) {
      names.push_back(key.name);
    }
  }
  return names;
}

std::string SettingsMarkdown(std::span<const OptionKey> keys) {
  std::string text =
      "# Settings\n\n"
      "<!-- Made from the key table in core/settings/option_keys.cpp by tools/settings_doc: change "
      "the\n"
      "     table, then run build/test/tools/settings_doc/zelko-settings-doc . -->\n\n"
      "`ZELKO.CFG`, beside `ZELKO.INI` in the folder of the program's files, holds every\n"
      "setting beyond the server, port, nick, login name and real name: one `key = value`\n"
      "a line, and `#` at the start of a comment line. A key the file does not give has its\n"
      "default; a bad value is named in the server window and the default used. The client\n"
      "keeps comments and unknown keys when it rewrites the file, which only you can read\n"
      "(mode 0600). **Server → Options...** shows every key on its page.\n";
  return text + ByPage(keys, MarkdownHeading, MarkdownRow);
}

std::string ManSettingsSection(std::span<const OptionKey> keys) {
  std::string text =
      ".SH SETTINGS\n"
      ".B ZELKO.CFG\n"
      "holds the settings beyond those of\n"
      ".BR ZELKO.INI ,\n"
      "one\n"
      ".I key \" = \" value\n"
      "a line; the Server menu's\n"
      ".B Options...\n"
      "shows each on its page.\n"
      "A key the file does not give has its default; a bad value is named in the\n"
      "server window and the default used.\n";
  return text + ByPage(keys, ManHeading, ManEntry);
}

std::string WithManSettings(std::string_view manPage, std::span<const OptionKey> keys) {
  const std::string section = ManSettingsSection(keys);
  // Finds a heading only at the start of a line and gives the offset of its dot: at offset 0, or
  // one past the newline found before it.
  const auto sectionAt = [&](std::string_view heading) {
    if (manPage.substr(0, heading.size()) == heading) return std::size_t{0};
    const std::size_t at = manPage.find("\n" + std::string(heading));
    return at == std::string_view::npos ? at : at + 1;
  };
  std::size_t start = sectionAt(".SH SETTINGS\n");
  std::size_t end = start;
  if (start != std::string_view::npos) {
    // The search starts at the section's own dot, past the newline before it, so it can't match
    // this heading. The + 1 leaves the next section's dot as the first character kept.
    end = manPage.find("\n.SH ", start);
    end = end == std::string_view::npos ? manPage.size() : end + 1;
  } else {
    // With start equal to end nothing is cut out and the section is only inserted.
    start = end = sectionAt(".SH FILES\n");
    if (start == std::string_view::npos) start = end = manPage.size();
  }
  return std::string(manPage.substr(0, start)) + section + std::string(manPage.substr(end));
}

}  // namespace zelko
