// Group recording (1014): the device list marks a group as recorded only when
// the main window accepted its request, so a cancelled choice must leave the
// event ignored.
#include "hub_fixture.h"

namespace {

using GroupRecordAccept = HubTest;

TEST_F(GroupRecordAccept, TheEventIsAcceptedOnlyWhenTheRequestWentThrough) {
  const QByteArray group = "Home";
  struct Case {
    const char *what;
    bool choose;
    qint64 selector;
    bool accepted;
  };
  const Case cases[] = {
      {"strategy chosen", true, 1, true},
      {"choice cancelled", false, 1, false},
      {"stop recording the group", false, 0, true},
  };
  for (const Case &c : cases) {
    const bool choose = c.choose;
    MainWindow::setListChoice([choose](const QString &, const QStringList &items, QString *chosen) {
      if (choose) *chosen = items.value(0);
      return choose;
    });
    KalmoraEvent e(EVENT_GROUP_RECORD, payloadParam(group.constData()), c.selector);
    QCoreApplication::sendEvent(w_.get(), &e);
    EXPECT_EQ(e.isAccepted(), c.accepted) << c.what;
  }
}

}  // namespace
