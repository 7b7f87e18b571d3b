// The DCC parts of the real window layer: the question box about an offer,
// the transfers window with its progress bars and Cancel buttons, and the
// file dialog of a send.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "core/dcc/dcc.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/windows/dcc_transfers_window.h"
#include "ui/windows/input_line.h"

namespace zelko {
namespace {

class DccWindowTest : public DesktopFixture {};

TEST_F(DccWindowTest, AnOfferAsksAndTheDefaultDeclines) {
  StartConnected();
  QString text, accept, decline, byDefault;
  WhenModalOf<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    accept = box.buttons().at(0)->text();
    decline = box.buttons().at(1)->text();
    byDefault = box.defaultButton()->text();
    QTest::keyClick(&box, Qt::Key_Return);  // Enter takes the default
  });
  ServerSends({":bob!b@host PRIVMSG me :\001DCC SEND a.txt 2130706433 5000 2048\x01"});
  EXPECT_EQ(text, "bob offers a.txt (2.0 KiB). Accept?");
  EXPECT_EQ(accept, "&Accept");
  EXPECT_EQ(decline, "&Decline");
  EXPECT_EQ(byDefault, "&Decline");
  EXPECT_TRUE(PaneText(ServerWindow()).contains("DCC Get of a.txt from bob: declined"));
}

TEST_F(DccWindowTest, TransfersShowWithProgressAndCancel) {
  StartConnected();
  context->options.dccOwnAddress = "127.0.0.1";
  const std::string file = (directory / "notes.txt").string();
  std::ofstream(file) << "some notes";
  // The file dialog gives the file when none is typed.
  WhenModalOf<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(file));
    static_cast<QDialog&>(dialog).accept();
  });
  ServerWindow()->InputLine()->setText("/dcc send bob");
  QTest::keyClick(ServerWindow()->InputLine(), Qt::Key_Return);
  Tick();
  QMdiSubWindow* sub = nullptr;
  for (QMdiSubWindow* w : frame->WindowArea()->subWindowList()) {
    if (w->windowTitle() == kTransfersWindowTitle) sub = w;
  }
  ASSERT_NE(sub, nullptr) << "the transfers window opened";
  auto* view = static_cast<TDccTransfersWindow*>(sub->widget());
  QTableWidget* table = view->Table();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 0)->text(), "notes.txt");
  EXPECT_EQ(table->item(0, 1)->text(), "bob");
  EXPECT_EQ(table->item(0, 2)->text(), "send");
  EXPECT_EQ(table->item(0, 3)->text(), "10 bytes");
  EXPECT_EQ(table->item(0, 8)->text(), "waiting for bob");
  auto* cancel = qobject_cast<QPushButton*>(table->cellWidget(0, 9));
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(table->item(0, 8)->text(), "cancelled");
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_TRUE(PaneText(ServerWindow()).contains("DCC Send of notes.txt to bob: cancelled"));
  // A row of a running transfer shows its figures and its bar.
  DccTransferRow row{.id = 99,
                     .file = "big.iso",
                     .nick = "carol",
                     .direction = "receive",
                     .size = "4.0 GiB",
                     .done = "1.0 GiB",
                     .rate = "100.0 MiB/s",
                     .timeLeft = "0:31",
                     .state = "running",
                     .percent = 25,
                     .cancellable = true};
  view->ShowTransfer(row);
  const int r = view->RowOf(99);
  ASSERT_EQ(r, 1);
  EXPECT_EQ(qobject_cast<QProgressBar*>(table->cellWidget(r, 7))->value(), 25);
  EXPECT_EQ(table->item(r, 6)->text(), "0:31");
  // Closed, it is made again for the next transfer.
  sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->TransfersWindow(false), nullptr);
  EXPECT_NE(frame->TransfersWindow(true), nullptr);
}

}  // namespace
}  // namespace zelko
