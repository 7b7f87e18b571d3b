// zelko-settings-doc [--check] ROOT: writes ROOT/docs/settings.md and the
// SETTINGS section of ROOT/docs/zelko.1 from the key table; with --check it
// writes nothing and fails when either file differs from what it would write.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/settings_doc/settings_doc.h"

namespace {

using namespace zelko;

bool Read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return static_cast<bool>(in);
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// Checks or writes one file; false when it is out of date or cannot be written.
bool Keep(const std::string& root, std::string_view name, const std::string& made, bool check) {
  const std::string path = root + "/" + std::string(name);
  std::string present;
  const bool readable = Read(path, present);
  if (readable && present == made) return true;
  if (check) {
    std::cerr << name << " is out of date with the key table in core/settings/option_keys.cpp: run "
              << "zelko-settings-doc " << root << "\n";
    return false;
  }
  if (!Write(path, made)) {
    std::cerr << "cannot write " << path << "\n";
    return false;
  }
  std::cout << "wrote " << name << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::cerr << "usage: zelko-settings-doc [--check] ROOT\n";
    return 2;
  }
  const std::string root = argv[argc - 1];
  const std::vector<std::string_view> undescribed = UndescribedKeys(OptionKeys());
  for (std::string_view name : undescribed) {
    std::cerr << "core/settings/option_keys.cpp: the key " << name
              << " has no one-line .description in its row\n";
  }
  if (!undescribed.empty()) return 1;
  std::string man;
  if (!Read(root + "/" + std::string(kManPage), man)) {
    std::cerr << "cannot read " << root << "/" << kManPage << "\n";
    return 1;
  }
  const bool settingsKept = Keep(root, kSettingsPage, SettingsMarkdown(OptionKeys()), check);
  const bool manKept = Keep(root, kManPage, WithManSettings(man, OptionKeys()), check);
  return settingsKept && manKept ? 0 : 1;
}
