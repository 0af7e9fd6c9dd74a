// Esc and Return in the client's own dialogs, as a user presses them: Esc
// leaves a dialog as its Cancel or close button does, Return (and the
// keypad's Enter) is its OK. The lock screen is the one dialog Esc does not
// end (it ends only with a password), and there Return checks the password
// as OK does. Every class of the client that handles keys or the end of a
// dialog itself is in the table below, found in the sources: a new one fails
// the family check until it is added to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "login/lock_screen_widget.h"
#include "playback/batch_path_dlg.h"
#include "ptz/preset_dialogs.h"
#include "recording/add_strategy_dlg.h"

namespace {

struct KeyCase {
  // Made and shown (over page, the window it is opened from, where it
  // needs one); the focus where a user's typing is.
  std::function<std::unique_ptr<QDialog>(QWidget* page)> make;
  bool escapeEnds;
  // Checks what Return did; empty where Return has no OK to press.
  std::function<std::string(QDialog*)> afterReturn;
};

QString g_strategyName;

// The dialogs of the client that take keys or their end in hand, by class.
std::map<std::string, KeyCase> dialogCases() {
  std::map<std::string, KeyCase> cases;
  cases["AddstrategyDlg"] = {[](QWidget*) {
                               g_strategyName.clear();
                               auto d = std::make_unique<AddstrategyDlg>(&g_strategyName);
                               d->show();
                               d->nameEdit()->setFocus();
                               QTest::keyClicks(d->nameEdit(), "Garage");
                               return std::unique_ptr<QDialog>(std::move(d));
                             },
                             true,
                             [](QDialog* d) -> std::string {
                               if (d->isVisible() || d->result() != QDialog::Accepted) return "not accepted";
                               return g_strategyName == "Garage" ? "" : "name " + g_strategyName.toStdString();
                             }};
  cases["AddPresetDlg"] = {[](QWidget* page) {
                             // Opened by the preset page (its parent), every number taken.
                             auto d = std::make_unique<AddPresetDlg>(page);
                             d->m_cbBoxPreset->clear();
                             d->show();
                             d->m_cbBoxPreset->setFocus();
                             return std::unique_ptr<QDialog>(std::move(d));
                           },
                           true,
                           [](QDialog* d) -> std::string {
                             // OK with nothing typed says so and stays.
                             auto* p = static_cast<AddPresetDlg*>(d);
                             if (!p->isVisible()) return "closed";
                             return p->m_lblTextInfo->text() == "The Preset point can not be empty"
                                        ? ""
                                        : "told '" + p->m_lblTextInfo->text().toStdString() + "'";
                           }};
  cases["LockScreenWidget"] = {[](QWidget*) {
                                 auto d = std::make_unique<LockScreenWidget>();
                                 d->show();
                                 auto* edit = d->findChild<QLineEdit*>("m_password");
                                 edit->setFocus();
                                 QTest::keyClicks(edit, "not-the-password");
                                 return std::unique_ptr<QDialog>(std::move(d));
                               },
                               false,
                               [](QDialog* d) -> std::string {
                                 // Checked as by OK: refused, with its shake.
                                 auto* lock = static_cast<LockScreenWidget*>(d);
                                 if (!lock->isVisible()) return "unlocked with a wrong password";
                                 return lock->shakesStarted() == 1 ? "" : "not checked";
                               }};
  cases["BatchPathDlg"] = {[](QWidget*) {
                             auto d = std::make_unique<BatchPathDlg>();
                             BatchPathInfo info;
                             info.filePath = "/tmp/none.jpg";
                             d->setPathList(0, {info});
                             d->present();
                             return std::unique_ptr<QDialog>(std::move(d));
                           },
                           true, nullptr};
  return cases;
}

// Classes that handle keys or their end but are no dialog, or dialogs whose
// keys their own suite drives with what they need around them.
const std::map<std::string, std::string>& otherKeyHandlers() {
  static const std::map<std::string, std::string> others = {
      {"OpenglRender", "a live pane's renderer, no dialog"},
      {"OpenglRender2", "a playback view's renderer, no dialog"},
      {"D3DRender2", "a playback view's renderer, no dialog"},
      {"VideoWnd", "the playback views, no dialog"},
      {"MainviewVideoWidget", "the live grid, no dialog"},
      {"QCtmIPAddressEdit", "an address field, no dialog"},
      {"VideoWidget_RGB", "Clipvane's player view, no dialog"},
      {"RemoteConfigSetting", "remotecfg dialog_test: Esc is its close button, Return leaves nothing"},
      {"UpgradeDlg", "upgrade_test Prompt.EachAnswerEndsWithItsOwnSignal: Esc is Cancel unless forced"},
      {"DownloadDlg", "upgrade_test: Esc reports giving up, kept while busy"},
      {"LoginWidget", "login_widget_test: Esc is its close button, Return is Login"},
      {"MainChannelManageWidget", "ch_manage_test: its end waits for the channels' answers"},
      {"CAutoModifyIPDlg", "devicemanage tests: its end stops its count-down"},
      {"ModifyAllIPDlg", "devicemanage tests: its end waits for its thread"},
      {"PromptWaiting_Dlg", "widgets dialogs_test: Esc rejects and ends the check"},
      {"QNvrWebMessageBox", "widgets dialogs_test: Esc is Cancel"},
  };
  return others;
}

// The classes whose sources define keyPressEvent, reject or done.
QSet<QString> keyHandlingClassesInSources() {
  QSet<QString> found;
  const QRegularExpression def(QStringLiteral("\\b(\\w+)::(keyPressEvent\\(|reject\\(\\)|done\\(int)"));
  for (const char* root : {"client", "clipvane"}) {
    QDirIterator it(QStringLiteral(KALMORA_SOURCE_DIR "/") + root, {"*.cpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.contains("/tests/")) continue;
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(f.readAll());
      for (auto m = def.globalMatch(text); m.hasNext();) {
        const QString cls = m.next().captured(1);
        if (cls != "QDialog" && cls != "QWidget" && cls != "DropShadowWidget" && cls != "QLineEdit") found << cls;
      }
    }
  }
  return found;
}

TEST(DialogKeys, EveryClassThatTakesKeysInHandIsInTheTable) {
  const auto cases = dialogCases();
  const QSet<QString> found = keyHandlingClassesInSources();
  ASSERT_FALSE(found.isEmpty()) << "no sources under " KALMORA_SOURCE_DIR;
  for (const QString& cls : found) {
    const std::string c = cls.toStdString();
    EXPECT_TRUE(cases.count(c) || otherKeyHandlers().count(c))
        << c << " handles keys or its end itself: add it to the dialogs' key table";
  }
  for (const auto& c : cases) EXPECT_TRUE(found.contains(QString::fromStdString(c.first))) << c.first;
}

TEST(DialogKeys, EscapeLeavesAndReturnIsOk) {
  for (const auto& [name, c] : dialogCases()) {
    SCOPED_TRACE(name);
    {
      QWidget page;
      std::unique_ptr<QDialog> d = c.make(&page);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
      QWidget* focus = d->focusWidget() ? d->focusWidget() : d.get();
      QTest::keyClick(focus, Qt::Key_Escape);
      EXPECT_EQ(!d->isVisible(), c.escapeEnds) << "Esc " << (c.escapeEnds ? "left it open" : "ended it");
      if (c.escapeEnds) EXPECT_NE(d->result(), QDialog::Accepted);
    }
    if (!c.afterReturn) continue;
    for (const auto& [key, modifiers] :
         {std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
      QWidget page;
      std::unique_ptr<QDialog> d = c.make(&page);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
      QWidget* focus = d->focusWidget() ? d->focusWidget() : d.get();
      QTest::keyClick(focus, key, modifiers);
      EXPECT_EQ(c.afterReturn(d.get()), "") << (key == Qt::Key_Return ? "Return" : "the keypad's Enter");
    }
  }
}

}  // namespace
