// Pictures of this area's dialogs and of the local settings pages as a user
// sees them (run under Xvfb): the about box with an upgrade offered, the
// upgrade prompt, the purchase dialog with its QR code and the three
// settings pages inside a page-sized frame.
//
//   dialog_shots OUT_DIR [LANGUAGE]   (0 Chinese, 1 English (default), 2 Turkish, 3 Russian)
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>

#include "app/client_config.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "login/qr_code_widget.h"
#include "settings/system_config.h"
#include "translations/client_translations.h"
#include "upgrade/about_widget.h"
#include "upgrade/purchase_guidance_dlg.h"
#include "upgrade/upgrade_dlg.h"

namespace {
void settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}
void shoot(QWidget* w, const QString& file) {
  settle();
  w->grab().save(file);
  // The whole screen too, with the window as the window system placed it.
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(QString(file).replace(".png", "-screen.png"));
}
}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  ::setenv("KALMORA_HOME", home.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  g_appDirPath = QCoreApplication::applicationDirPath();
  const int language = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
  static const char* const catalogues[] = {"kalmora_zh", "kalmora_en", "kalmora_turkey", "kalmora_ru"};
  initClientTranslations();
  QTranslator translator;
  if (language >= 0 && language <= 3 &&
      translator.load(QStringLiteral(":/translations/%1.qm").arg(QLatin1String(catalogues[language]))))
    QCoreApplication::installTranslator(&translator);
  initClientConfig(home.path().toStdString());

  TUpgradeInfo offer;
  offer.version = QStringLiteral("V1.0.13.0");
  offer.versionCode = 7;
  offer.releaseNotes = QStringLiteral("Faster start of the live view\nNames follow the cameras' titles\nFewer crashes");
  offer.downloadUrl = QStringLiteral("http://127.0.0.1/files/app/setup.bin");
  {
    AboutWidget about;
    about.setUpgradeInfo(offer);
    about.show();
    shoot(&about, out + "/about-upgrade.png");
    about.close();
    AboutWidget plain;
    plain.show();
    plain.slotCheckUpgradeVersionResult(0, QString(), TUpgradeInfo());
    shoot(&plain, out + "/about-latest.png");
  }
  {
    UpgradeDlg prompt;
    prompt.setUpgradeInfo(offer);
    prompt.show();
    shoot(&prompt, out + "/upgrade-prompt.png");
  }
  {
    PurchaseGuidanceDlg buy;
    buy.setDeviceInfo(QStringLiteral("Porch camera"), QStringLiteral("SN1001"), QStringLiteral("1001"));
    buy.widget->setStatus(1);
    buy.slotGetPurchaseGuidanceQRCodeResult(0, QString(),
                                            QStringLiteral("http://127.0.0.1:18080/mall/purchase?deviceSn=SN1001"), 30);
    buy.show();
    shoot(&buy, out + "/purchase.png");
  }
  {
    g_isLocalLogin = true;
    QWidget window;
    window.resize(1400, 800);
    auto* page = new CSystemConfig(&window);
    page->setGeometry(0, 0, 1400, 800);
    window.show();
    page->resetView();
    page->updateLoginModeView();
    shoot(&window, out + "/settings-basic.png");
    page->selectItem(CSystemConfig::ItemPath);
    shoot(&window, out + "/settings-path.png");
    page->selectItem(CSystemConfig::ItemTime);
    shoot(&window, out + "/settings-time.png");
  }
  return 0;
}
