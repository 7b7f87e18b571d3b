/*
 * A window that searches the stored history and lists the lines found. Enter in the query field
 * runs Search, which keeps both the query read and its results; the list's rows match the results
 * by index. Activating a row runs Open, which first offers the line to the callback given to the
 * constructor and, if that declines, shows the lines around it in the lower pane. Both views turn
 * raw lines into HTML with FormattedLineHtml, which marks the words searched for.
 */
#include "ui/dialogs/history_search_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cctype>

#include "commands/client_context.h"
#include "core/records/log_names.h"
#include "ui/display/colour_table.h"
#include "ui/display/formatting.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

// Padded to six hex digits, as CSS needs: 0xFF gives "#0000ff".
QString Colour(std::uint32_t rgb) { return QString("#%1").arg(rgb, 6, 16, QLatin1Char('0')); }

QString Styled(const QString& text, const TextStyle& style, bool marked) {
  QString css;
  if (style.bold) css += "font-weight:bold;";
  if (style.italic) css += "font-style:italic;";
  if (style.underline || style.strikethrough) {
    // Both lines go into one declaration, since a second text-decoration would replace the first.
    css += QString("text-decoration:%1%2;")
               .arg(style.underline ? "underline " : "")
               .arg(style.strikethrough ? "line-through" : "");
  }
  if (style.monospace) css += "font-family:monospace;";
  // Reverse swaps the two colours, set or not: a line with just a red foreground gets a red
  // background and no text colour of its own.
  const std::optional<std::uint32_t>& foreground = style.reverse ? style.background
                                                                 : style.foreground;
  const std::optional<std::uint32_t>& background = style.reverse ? style.foreground
                                                                 : style.background;
  if (foreground) css += "color:" + Colour(*foreground) + ";";
  // The mark wins over the line's own background, so a found word stands out in coloured text too.
  if (marked) {
    css += "background-color:#ffe066;";
  } else if (background) {
    css += "background-color:" + Colour(*background) + ";";
  }
  // Escaped so that a '<' or '&' in the line shows as itself and doesn't become markup.
  const QString escaped = text.toHtmlEscaped();
  return css.isEmpty() ? escaped : "<span style=\"" + css + "\">" + escaped + "</span>";
}

// Bytes of `raw` that belong to a found word.
std::vector<bool> MarkedBytes(std::string_view raw, const std::vector<std::string>& words) {
  // Lowered byte for byte, so the length stays the same and an offset found here is valid in
  // `raw`. The cast to unsigned char is needed because tolower is undefined for other negative
  // values.
  std::string lower(raw);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<bool> marked(raw.size(), false);
  for (std::string word : words) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An empty word matches everywhere and would move the search on by 0 bytes, so the loop would
    // never end.
    if (word.empty()) continue;
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + word.size())) {
      std::fill(marked.begin() + static_cast<std::ptrdiff_t>(at),
                marked.begin() + static_cast<std::ptrdiff_t>(at + word.size()), true);
    }
  }
  return marked;
}

}  // namespace

QString FormattedLineHtml(std::string_view raw, const std::vector<std::string>& words) {
  const std::vector<bool> marked = MarkedBytes(raw, words);
  QString html;
  for (const StyledSpan& span : ParseFormatting(raw)) {
    std::size_t at = span.begin;
    // Cuts the span into runs that are wholly marked or wholly unmarked. In "hello world" with the
    // word "world", one span gives the runs 0 to 6 and 6 to 11. A run holds at least one byte, so
    // the loop moves on.
    while (at < span.end) {
      std::size_t end = at;
      while (end < span.end && marked[end] == marked[at]) ++end;
      html += Styled(DecodeForDisplay(raw.substr(at, end - at)), span.style, marked[at]);
      at = end;
    }
  }
  return html;
}

THistorySearchDialog::THistorySearchDialog(QWidget* owner, ClientContext& context,
                                           std::function<bool(const HistoryLine&)> open)
    : QDialog(owner), context_(context), open_(std::move(open)) {
  setWindowTitle(tr("Search history"));
  setObjectName("HISTORYSEARCH");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  query_ = new QLineEdit(this);
  query_->setObjectName("query");
  query_->setPlaceholderText(tr("words \"a phrase\" nick:NICK in:#channel network:NAME"));
  layout->addWidget(query_);
  results_ = new QTreeWidget(this);
  results_->setObjectName("results");
  results_->setHeaderLabels({tr("Time"), tr("Network"), tr("Window"), tr("Line")});
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);
  results_->header()->setStretchLastSection(true);
  // With the lower pane shown, the two share the spare height 3 to 2.
  layout->addWidget(results_, 3);
  status_ = new QLabel(this);
  status_->setObjectName("status");
  layout->addWidget(status_);
  around_ = new QTextBrowser(this);
  around_->setObjectName("around");
  around_->hide();
  layout->addWidget(around_, 2);
  connect(query_, &QLineEdit::returnPressed, this, &THistorySearchDialog::Search);
  // Enter and a double click both activate.
  connect(results_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Open(item); });
  resize(760, 480);
}

void THistorySearchDialog::Search() {
  around_->hide();
  results_->clear();
  last_ = ReadHistoryQuery(query_->text().toStdString());
  // An empty query never reaches the history; it gives no rows and the hint on what to type.
  found_ = last_.Empty() ? std::vector<HistoryLine>{} : context_.history.Search(last_, kMaxResults);
  for (const HistoryLine& line : found_) {
    // One row for each result, in the same order: Open uses the row number as an index into
    // found_, so sorting the rows would open wrong lines.
    auto* item = new QTreeWidgetItem(results_);
    item->setText(0, QString::fromStdString(LocalStamp(line.timeMs)));
    item->setText(1, DecodeForDisplay(line.network));
    item->setText(2, DecodeForDisplay(line.window.empty() ? kServerLogName : line.window));
    // Made without a parent, as setItemWidget hands it to the tree, which deletes it when the list
    // is cleared.
    auto* text = new QLabel(FormattedLineHtml(line.text, last_.words));
    text->setTextFormat(Qt::RichText);
    results_->setItemWidget(item, 3, text);
  }
  if (last_.Empty()) {
    status_->setText(tr("Type words to find, \"a phrase\", or nick:, in: and network:"));
  } else if (found_.empty()) {
    status_->setText(tr("Nothing found"));
  } else {
    // A full list may have been cut off at kMaxResults, so its text speaks of the newest lines and
    // not of a total.
    status_->setText(found_.size() >= kMaxResults ? tr("The newest %1 lines found").arg(kMaxResults)
                                                  : tr("%1 lines found").arg(found_.size()));
  }
  if (!found_.empty()) results_->setCurrentItem(results_->topLevelItem(0));
}

void THistorySearchDialog::Open(QTreeWidgetItem* item) {
  const int row = results_->indexOfTopLevelItem(item);
  // An item that is not a top-level row gives -1.
  if (row < 0 || static_cast<std::size_t>(row) >= found_.size()) return;
  // A copy, so the line stays valid even if found_ is replaced while the callback runs.
  const HistoryLine line = found_[static_cast<std::size_t>(row)];
  // Without a callback, or when it returns false, the lines around are shown instead.
  if (open_ && open_(line)) return;
  // No window of it here: the lines around it are shown below.
  QString html;
  for (const HistoryLine& near : context_.history.Around(line.id, 21)) {
    // The found line alone has its words marked; its neighbours get an empty list, which marks
    // nothing.
    const QString shown =
        FormattedLineHtml(near.text, near.id == line.id ? last_.words : std::vector<std::string>{});
    // The time is escaped here; `shown` is HTML already and escaping it again would show its tags.
    html += QString::fromStdString(LocalStamp(near.timeMs)).toHtmlEscaped() + " " + shown + "<br>";
  }
  around_->setHtml(html);
  around_->show();
  // Both names go into one arg call, so a "%2" inside the first is not taken for a place to fill.
  status_->setText(tr("%1 on %2 is not open here; the lines around it are shown below")
                       .arg(DecodeForDisplay(line.window), DecodeForDisplay(line.network)));
}

}  // namespace zelko
