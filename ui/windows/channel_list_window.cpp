#include "ui/windows/channel_list_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/text_codec.h"
#include "ui/windows/channel_list_model.h"
#include "ui/windows/formatted_text.h"

namespace zelko {

namespace {

// The topic column draws the topic's colours and styles.
class TopicDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();  // the background and selection only: the text is drawn below
    QStyle* style = plain.widget ? plain.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    const QByteArray raw = index.data(ChannelListModel::kRawTopicRole).toByteArray();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor under = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    PaintFormatted(*painter, option.rect.adjusted(3, 0, -3, 0),
                   std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())),
                   option.font, text, under);
  }
};

}  // namespace

QString ChannelListTitle(std::string_view network) {
  return QStringLiteral("Channel list (%1)").arg(DecodeForDisplay(network));
}

TChannelListWindow::TChannelListWindow(std::function<void(const std::string&)> join,
                                       std::function<void(int)> request, QWidget* parent)
    : QWidget(parent), join_(std::move(join)) {
  setObjectName("ChannelList");
  setWindowTitle(ChannelListTitle(""));
  model_ = new ChannelListModel(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  filter_ = new QLineEdit(this);
  filter_->setPlaceholderText(tr("Filter: text in the name or topic"));
  filter_->setAccessibleName(tr("Filter"));
  auto* minLabel = new QLabel(tr("&Minimum members"), this);
  minMembers_ = new QSpinBox(this);
  minMembers_->setRange(0, 1'000'000);
  minMembers_->setAccessibleName(tr("Minimum members"));
  minLabel->setBuddy(minMembers_);
  list_ = new QPushButton(tr("&List"), this);
  list_->setToolTip(tr("List the network's channels again"));
  count_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 0);  // busy: a listing does not say how long it is
  progress_->setMaximumWidth(80);
  progress_->setTextVisible(false);
  progress_->hide();
  bar->addWidget(filter_, 1);
  bar->addWidget(minLabel);
  bar->addWidget(minMembers_);
  bar->addWidget(list_);
  bar->addWidget(count_);
  bar->addWidget(progress_);
  layout->addLayout(bar);
  table_ = new QTableView(this);
  table_->setObjectName("ChannelTable");
  table_->setAccessibleName(tr("Channels"));
  table_->setModel(model_);
  table_->setItemDelegateForColumn(ChannelListModel::TopicColumn, new TopicDelegate(table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Fixed row heights and column widths: nothing is measured per row.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(ChannelListModel::NameColumn, 160);
  table_->setColumnWidth(ChannelListModel::MembersColumn, 95);
  // The most members first, as people look for the busy channels.
  table_->horizontalHeader()->setSortIndicator(ChannelListModel::MembersColumn,
                                               Qt::DescendingOrder);
  table_->setSortingEnabled(true);
  table_->installEventFilter(this);
  layout->addWidget(table_, 1);
  resize(560, 360);

  connect(filter_, &QLineEdit::textChanged, this, &TChannelListWindow::ApplyFilter);
  connect(minMembers_, &QSpinBox::valueChanged, this, &TChannelListWindow::ApplyFilter);
  connect(list_, &QPushButton::clicked, this,
          [this, request = std::move(request)] { request(minMembers_->value()); });
  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { JoinRow(index.row()); });
  ShowCount();
}

void TChannelListWindow::StartListing(std::string_view network) {
  setWindowTitle(ChannelListTitle(network));
  model_->Clear();
  listing_ = true;
  ended_ = false;
  progress_->show();
  ShowCount();
}

void TChannelListWindow::AddChannel(std::string_view name, int members, std::string_view topic) {
  if (!listing_) {  // entries of a listing nobody asked for in this window
    listing_ = true;
    ended_ = false;
    progress_->show();
  }
  model_->Add(name, members, topic);
  QueueBatch();
}

void TChannelListWindow::EndListing() {
  ended_ = true;
  QueueBatch();
}

// A batch of a few thousand rows costs a few milliseconds: a large burst
// becomes rows over several turns of the event loop, each short.
void TChannelListWindow::QueueBatch() {
  constexpr int kBatchRows = 8192;
  if (batchQueued_) return;
  batchQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        batchQueued_ = false;
        Flush(kBatchRows);
        if (model_->Waiting()) {
          QueueBatch();
        } else if (ended_ && listing_) {
          listing_ = false;
          progress_->hide();
          ShowCount();
        }
      },
      Qt::QueuedConnection);
}

void TChannelListWindow::Flush(int most) {
  const QModelIndex current = table_->currentIndex();
  const std::string chosen = current.isValid() ? model_->NameAt(current.row()) : std::string();
  const int scrolled = table_->verticalScrollBar()->value();
  if (!model_->Flush(most)) return;
  if (!chosen.empty()) {
    const int row = model_->RowOf(chosen);
    if (row >= 0) table_->setCurrentIndex(model_->index(row, current.column()));
  }
  table_->verticalScrollBar()->setValue(scrolled);
  ShowCount();
}

void TChannelListWindow::ApplyFilter() {
  Flush(ChannelListModel::kMaxChannels);
  model_->SetFilter(filter_->text(), minMembers_->value());
  ShowCount();
}

void TChannelListWindow::ShowCount() {
  const int listed = model_->ListedCount();
  const int shown = model_->rowCount();
  QString text = listed == 1 ? tr("1 channel") : tr("%1 channels").arg(listed);
  if (shown != listed) text += tr(", %1 shown").arg(shown);
  if (model_->Cut()) text += tr(" (the rest not listed)");
  if (listing_) text += QStringLiteral("\u2026");
  count_->setText(text);
}

void TChannelListWindow::JoinRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  join_(model_->NameAt(row));
}

bool TChannelListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      JoinRow(table_->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelko
