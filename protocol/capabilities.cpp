#include "protocol/capabilities.h"

#include "protocol/text.h"

namespace zelko {

namespace {

template <typename Visit>
void ForEachComma(std::string_view list, Visit visit) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    visit(list.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

StsValue ParseStsValue(std::string_view value) {
  StsValue sts;
  ForEachComma(value, [&](std::string_view item) {
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    const std::string_view text = equals == std::string_view::npos ? std::string_view()
                                                                   : item.substr(equals + 1);
    const std::optional<std::int64_t> n = WholeNumber(text);
    if (key == "port") {
      sts.port = n && *n >= 1 && *n <= 65535
                     ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*n))
                     : std::nullopt;
    } else if (key == "duration") {
      sts.duration = n;
    }
  });
  return sts;
}

std::vector<std::string> RequestLists(const std::vector<std::string>& names, std::size_t limit) {
  std::vector<std::string> lists;
  for (const std::string& name : names) {
    if (lists.empty() || lists.back().size() + 1 + name.size() > limit) {
      lists.push_back(name);
    } else {
      lists.back() += ' ' + name;
    }
  }
  return lists;
}

bool ListsMechanism(std::string_view list, std::string_view mechanism) {
  bool found = false;
  ForEachComma(list,
               [&](std::string_view item) { found = found || EqualsIgnoreCase(item, mechanism); });
  return found;
}

}  // namespace zelko
