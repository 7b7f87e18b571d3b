/*
 * Shows file transfers as table rows, added and updated through one call, ShowTransfer. It looks
 * up the row by the transfer's id in rows_, has AddRow append one for a new id, then overwrites
 * the cells. A press on a row's button goes out through cancel_ with the id; the row itself
 * changes only at the next ShowTransfer.
 */
#include "ui/windows/dcc_transfers_window.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "ui/text_codec.h"

namespace zelko {

namespace {

// The values are the table's column indices, and Columns, being last, is their count. kHeadings
// follows the same order, so a new column needs its heading at the same place.
enum Column { File, Nick, Direction, Size, Done, Rate, TimeLeft, Progress, State, Cancel, Columns };

constexpr std::array<const char*, Columns> kHeadings = {
    "File", "Nick", "Direction", "Size", "Done", "Rate", "Time left", "Progress", "State", ""};

}  // namespace

TDccTransfersWindow::TDccTransfersWindow(std::function<void(int)> cancel, QWidget* parent)
    : QWidget(parent), cancel_(std::move(cancel)), table_(new QTableWidget(0, Columns, this)) {
  setObjectName("DccTransfers");
  setWindowTitle(kTransfersWindowTitle);
  QStringList headings;
  for (const char* heading : kHeadings) headings << heading;
  table_->setHorizontalHeaderLabels(headings);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for all sections, which would set File back to fitting its contents.
  table_->horizontalHeader()->setSectionResizeMode(File, QHeaderView::Stretch);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  resize(640, 200);
}

int TDccTransfersWindow::RowOf(int id) const {
  const auto found = rows_.find(id);
  return found == rows_.end() ? -1 : found->second;
}

int TDccTransfersWindow::AddRow(int id) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  for (int column = 0; column < Columns; ++column) {
    // ShowTransfer uses these items without a null test, so each text column gets one here; the
    // other two hold widgets instead.
    if (column != Progress && column != Cancel) table_->setItem(row, column, new QTableWidgetItem);
  }
  auto* bar = new QProgressBar;
  bar->setRange(0, 100);
  table_->setCellWidget(row, Progress, bar);
  auto* cancel = new QPushButton(tr("Cancel"));
  // The id, not the row: rows never move, but the row is only where it shows.
  connect(cancel, &QPushButton::clicked, this, [this, id] {
    if (cancel_) cancel_(id);
  });
  table_->setCellWidget(row, Cancel, cancel);
  // Rows are only appended, so this index stays true; removing or sorting rows would break it.
  rows_[id] = row;
  return row;
}

void TDccTransfersWindow::ShowTransfer(const DccTransferRow& r) {
  int row = RowOf(r.id);
  if (row < 0) row = AddRow(r.id);
  const std::array<std::pair<Column, const std::string*>, 8> texts = {{{File, &r.file},
                                                                       {Nick, &r.nick},
                                                                       {Direction, &r.direction},
                                                                       {Size, &r.size},
                                                                       {Done, &r.done},
                                                                       {Rate, &r.rate},
                                                                       {TimeLeft, &r.timeLeft},
                                                                       {State, &r.state}}};
  for (const auto& [column, text] : texts)
    table_->item(row, column)->setText(DecodeForDisplay(*text));
  // The cast holds because AddRow put a QProgressBar here. The bar ignores a value outside 0 to
  // 100 and keeps the last one.
  static_cast<QProgressBar*>(table_->cellWidget(row, Progress))->setValue(r.percent);
  table_->cellWidget(row, Cancel)->setEnabled(r.cancellable);
}

}  // namespace zelko
