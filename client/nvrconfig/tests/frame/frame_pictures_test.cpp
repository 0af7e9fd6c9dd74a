// Pictures of the NVR window with every page this program is built with,
// one per navigation group, for an NVR reached by address that reports
// GB28181 (saved to $KALMORA_SHOT_DIR when it is set); each group shows its
// own first page and every item label of the group.
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "frame_support.h"
#include "function/client_types.h"
#include "widgets/message_box.h"
#include "widgets/sys_config_label.h"

using namespace nvrt;

namespace {

TEST(NvrFramePictures, EveryGroupWithTheBuiltInPages) {
  QStringList log;
  Requests requests(&log);
  registerNvrConfigPages();
  const QString install = g_installDirPath;
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  CNVRConfig::setScreenReader([](QRect* f, QRect* a) {
    *f = QRect(0, 0, 1920, 1080);
    *a = QRect(0, 0, 1920, 1040);
  });
  CNVRConfig::setPauseLength([](int) { return 0; });  // each group's page at once
  {
    CNVRConfig window(nullptr);
    window.updateLayout();
    DevInfoPtr nvr = nvrRecord(1, "10.0.0.9", 8);
    nvr->GB28181_NVR = true;
    const struct {
      int group;
      int firstPage;
      int items;
      const char* name;
    } groups[] = {{NVR_GROUP_GENERAL, 1, 3, "general"}, {NVR_GROUP_CHANNEL, 5, 2, "channel"},
                  {NVR_GROUP_NETWORK, 8, 2, "network"}, {NVR_GROUP_SYSTEM, 13, 2, "system"},
                  {NVR_GROUP_PERIPHERALS, 16, 1, "peripherals"}};
    for (const auto& g : groups) {
      window.prepareOpen(nvr.get(), 1, g.group);
      window.show();
      QCoreApplication::processEvents();
      EXPECT_EQ(window.currentPageId(), g.firstPage) << g.name;
      int shown = 0;
      for (int i = 0; i < 6; ++i) shown += window.itemLabel(i)->isHidden() ? 0 : 1;
      EXPECT_EQ(shown, g.items) << g.name;
      const QPixmap shot = window.grab();
      ASSERT_FALSE(shot.isNull());
      const QString dir = qEnvironmentVariable("KALMORA_SHOT_DIR");
      if (!dir.isEmpty()) shot.save(QDir(dir).filePath(QStringLiteral("nvr_window_group_%1.png").arg(g.name)));
      window.messageBox()->hide();
    }
    // The GB28181 page on a 1920 x 1080 screen: the window keeps its size
    // rule (3/5 by 3/4 of the screen). (The page does not fit inside it: its
    // right column is cut, as the README says.)
    window.prepareOpen(nvr.get(), 1, NVR_GROUP_NETWORK);
    QCoreApplication::postEvent(&window, new KalmoraEvent(EVENT_NAV_ITEM_HOVER, NVR_PAGE_GB28181, 0));  // its item
    QCoreApplication::sendPostedEvents(&window);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(window.currentPageId(), NVR_PAGE_GB28181);
    EXPECT_EQ(window.size(), QSize(1152, 810));
    for (const char* name : {"m_lineEditSipSvrID", "m_lineEditAuthID"})
      if (auto* id = window.currentPageWidget()->findChild<QLineEdit*>(QLatin1String(name)))
        id->setText(QStringLiteral("34020000002000000001"));
    const QString shots = qEnvironmentVariable("KALMORA_SHOT_DIR");
    if (!shots.isEmpty()) window.grab().save(QDir(shots).filePath(QStringLiteral("nvr_window_gb28181.png")));
    window.messageBox()->hide();
    window.hide();
  }
  g_installDirPath = install;
  CNVRConfig::setScreenReader(nullptr);
  CNVRConfig::setPauseLength(nullptr);
  CNVRConfig::clearPageFactories();
}

}  // namespace
