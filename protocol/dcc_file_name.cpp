#include "protocol/dcc_file_name.h"

#include "protocol/text.h"

namespace zelko {

namespace {

// Where the extension starts (its dot), or npos; a dot at the start is no
// extension, and neither is a long tail.
std::size_t ExtensionAt(std::string_view name) {
  constexpr std::size_t kMaxExtension = 16;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtension) {
    return std::string_view::npos;
  }
  return dot;
}

// The stem cut so that stem + tail fits in `max`, never splitting a character.
std::string Fit(std::string_view stem, std::string_view tail, std::size_t max) {
  const std::size_t room = tail.size() < max ? max - tail.size() : 0;
  return std::string(CutWholeCharacters(stem, room)) + std::string(tail);
}

void DropTrailingSpaces(std::string& name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
}

}  // namespace

std::string SafeDownloadName(std::string_view offered) {
  const std::size_t slash = offered.find_last_of("/\\");
  if (slash != std::string_view::npos) offered.remove_prefix(slash + 1);
  std::string name;
  for (char c : offered) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) name += c;
  }
  const std::size_t first = name.find_first_not_of(".- ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  DropTrailingSpaces(name);
  if (name.empty()) return std::string(kFallbackDownloadName);
  if (name.size() <= kMaxDownloadName) return name;
  const std::size_t dot = ExtensionAt(name);
  if (dot == std::string::npos) {
    name = std::string(CutWholeCharacters(name, kMaxDownloadName));
    DropTrailingSpaces(name);  // the cut may fall after a space
    return name;
  }
  return Fit(std::string_view(name).substr(0, dot), std::string_view(name).substr(dot),
             kMaxDownloadName);
}

std::string NumberedName(std::string_view safeName, int n) {
  const std::size_t dot = ExtensionAt(safeName);
  const std::string_view stem = safeName.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : safeName.substr(dot);
  return Fit(stem, " (" + std::to_string(n) + ")" + std::string(extension), kMaxDownloadName);
}

}  // namespace zelko
