/*
 * Reads a BATCH line into its parts and words the one-line summary of a netsplit or netjoin. The
 * two public functions do not call each other; the caller supplies the servers and nicks. Lower
 * serves the reader and folds ASCII letters alone, whatever the locale.
 */
#include "protocol/batch.h"

#include "protocol/line_tags.h"

namespace zelko {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::optional<BatchLine> ReadBatchLine(const IrcLine& line) {
  const std::string_view first = line.Param(0);
  if (first.size() < 2 || (first.front() != '+' && first.front() != '-')) return std::nullopt;
  BatchLine batch;
  batch.opens = first.front() == '+';
  batch.reference = std::string(first.substr(1));
  if (batch.reference.size() > kMaxTagId) return std::nullopt;
  // An end returns before the type is read, so further words on it are ignored; its reference has
  // passed the same length check as an opening's.
  if (!batch.opens) return batch;
  batch.type = Lower(line.Param(1));
  if (batch.type.empty()) return std::nullopt;
  for (int i = 2; i < line.paramCount; ++i) batch.params.emplace_back(line.Param(i));
  return batch;
}

std::string SplitSummaryText(SplitKind kind, std::string_view server1, std::string_view server2,
                             const std::vector<std::string>& nicks) {
  std::string text = kind == SplitKind::Split ? "Netsplit " : "Netjoin ";
  text += server1;
  text += " \u21c4 ";
  text += server2;
  text += ": ";
  // The count covers all nicks, not just those named: 12 give "12 people", ten names and the
  // ellipsis.
  text += std::to_string(nicks.size());
  text += nicks.size() == 1 ? " person " : " people ";
  text += kind == SplitKind::Split ? "left: " : "returned: ";
  for (std::size_t k = 0; k < nicks.size() && k < kSummaryNicks; ++k) {
    if (k > 0) text += ", ";
    text += nicks[k];
  }
  if (nicks.size() > kSummaryNicks) text += ", \u2026";
  return text;
}

}  // namespace zelko
