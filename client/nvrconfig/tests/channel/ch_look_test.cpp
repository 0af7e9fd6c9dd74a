// How the channel management dialog and its camera dialogs look: shown at
// their opening sizes with rows in their tables, every visible label and
// button text fits its widget. With KALMORA_SCREENSHOT_DIR set, pictures of
// each window are saved there for a person to look at.
#include <QAbstractButton>
#include <QComboBox>
#include <QTableView>
#include <QDir>
#include <QLabel>
#include <QPixmap>

#include "ch_add_dev_dlg.h"
#include "ch_edit_dev_dlg.h"
#include "ch_modify_all_ip_dlg.h"
#include "ch_modify_ip_dlg.h"
#include "ch_test_support.h"

using namespace chtest;

namespace {

// Fixture on the channel dialog tests' shared setup, adding a width check for texts and an
// optional picture of each window.
class LookTest : public ChannelTest {
 protected:
  // The window must already be shown: children of a hidden window count as not visible and are
  // skipped. Word-wrapped labels are left out because their text may exceed the width by taking
  // more lines.
  void expectTextsFit(QWidget* window, const char* name) {
    for (QLabel* l : window->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
      EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << name << ": " << l->text().toStdString();
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || b->text().isEmpty()) continue;
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << name << ": " << b->text().toStdString();
    }
  }
  void save(QWidget* window, const char* name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    // QPixmap::save creates no directories, so the path is made first.
    QDir().mkpath(dir);
    window->grab().save(dir + "/" + name + ".png");
  }
};

TEST_F(LookTest, WindowsShowTheirTextsWhole) {
  open();
  widget->setGeometry(widget->openingGeometry());
  widget->show();
  answerChannels({{1, "192.168.1.101"}, {2, "192.168.1.102"}});
  widget->onChannelListResponse(&nvr, ChannelTest::channelInfo(3, "192.168.1.103", "ONVIF", 3));
  // None of these addresses is bound to a channel above; a bound camera would get no row in the
  // search table.
  search({searchAnswer("192.168.1.150"), searchAnswer("192.168.1.152", "ONVIF"), searchAnswer("192.168.1.151", "ZEL", 1)});
  expectTextsFit(widget.get(), "channel management");
  save(widget.get(), "channel_manage");

  // Set before the dialog takes its channel, so that the protocol box can offer RTSP.
  nvr.capRtspAdd = true;
  widget->addDevDialog()->setTargetChannel(4, true);
  widget->addDevDialog()->show();
  widget->addDevDialog()->m_ProtocolCmbBox->setCurrentIndex(2);
  expectTextsFit(widget->addDevDialog(), "add");
  save(widget->addDevDialog(), "add_channel_device");

  // Row 2 is channel 3, bound above, so the double click opens the editor; on a free row it opens
  // the add dialog.
  widget->onAddDevTableWidgetDoubleClicked(widget->m_AddDevTableWidget->model()->index(2, 1));
  expectTextsFit(widget->editDevDialog(), "edit");
  save(widget->editDevDialog(), "edit_channel_device");

  // Without a selected search row the button opens nothing.
  widget->m_SearchDevTableView->selectRow(0);
  widget->onModifyIPBtnClicked();
  expectTextsFit(widget->modifyIPDialog(), "modify");
  save(widget->modifyIPDialog(), "modify_ip");

  // The batch dialog goes by check boxes, not by the selection.
  check(0);
  widget->onModifyAllIPBtnClicked();
  expectTextsFit(widget->modifyAllIPDialog(), "batch");
  save(widget->modifyAllIPDialog(), "batch_modify_ip");
}

}  // namespace
