/*
 * Shows the settings, keeps them in an ini file and applies language and log level to the running
 * program. Init loads the ini or the defaults, installs the translator, starts the log and then
 * fills the widgets. Save checks the input, writes it through WriteConfig and reads it back into
 * m_sysConfig, so the values in use are those on disk. The combo box indexes are themselves the
 * stored values for language and log level, so item order matters.
 */
#include "system_config_dialog.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextCodec>

#include "app_paths.h"
#include "log.h"
#include "os/own_files.h"
#include "os/time_text.h"

const int kSplitTimes[7] = {5, 10, 20, 30, 40, 50, 60};

// Picks the nearest offered length, and the longer of two equally near: 15 is 5 away from both 10
// and 20 and becomes 20. Values outside the list end at 5 or 60; a missing value gives 30.
int ClampSplitTime(int minutes, bool present) {
  if (!present) return 30;
  int best = kSplitTimes[0];
  for (int v : kSplitTimes)
    if (std::abs(v - minutes) < std::abs(best - minutes) ||
        (std::abs(v - minutes) == std::abs(best - minutes) && v > best))
      best = v;
  return best;
}

void Ui_SystemConfigDialog::setupUi(QDialog* d) {
  if (d->objectName().isEmpty()) d->setObjectName("SystemConfigDialog");
  d->resize(592, 278);
  // Takes and returns the concrete widget type, so the result can be assigned to its member
  // without a cast. The dialog becomes the parent and thereby deletes the widget.
  auto place = [d](auto* w, const char* name, int x, int y, int wd, int h) {
    w->setParent(d);
    w->setObjectName(name);
    w->setGeometry(x, y, wd, h);
    return w;
  };
  m_lb_language = place(new QLabel, "m_lb_language", 20, 20, 131, 31);
  m_cmb_language = place(new QComboBox, "m_cmb_language", 170, 20, 151, 31);
  m_lb_logLevel = place(new QLabel, "m_lb_logLevel", 20, 70, 131, 31);
  m_cmb_logLevel = place(new QComboBox, "m_cmb_logLevel", 170, 70, 151, 31);
  m_lb_splitTime = place(new QLabel, "m_lb_splitTime", 20, 120, 131, 31);
  m_cmb_splitTime = place(new QComboBox, "m_cmb_splitTime", 170, 120, 151, 31);
  m_lb_min = place(new QLabel, "m_lb_min", 340, 120, 31, 31);
  m_lb_defExportSaveDir = place(new QLabel, "m_lb_defExportSaveDir", 20, 170, 131, 31);
  m_le_defExportSaveDir = place(new QLineEdit, "m_le_defExportSaveDir", 170, 170, 311, 31);
  m_btn_browse = place(new QPushButton, "m_btn_browse", 500, 170, 71, 31);
  m_btn_save = place(new QPushButton, "m_btn_save", 20, 230, 81, 31);
  m_lb_tip = place(new QLabel, "m_lb_tip", 120, 230, 361, 31);
  // Comes last because it writes into the labels and buttons created above.
  retranslateUi(d);
}

void Ui_SystemConfigDialog::retranslateUi(QDialog* d) {
  // Uses the dialog's class name as context, the same one its own tr() looks under.
  auto tr = [](const char* s) { return QCoreApplication::translate("SystemConfigDialog", s); };
  d->setWindowTitle(tr("SystemConfigDialog"));
  m_lb_language->setText(tr("Language"));
  m_lb_logLevel->setText(tr("Log Level"));
  m_lb_splitTime->setText(tr("Split Time"));
  m_lb_min->setText(tr("min"));
  m_lb_defExportSaveDir->setText(tr("Default Export Save Dir"));
  m_btn_browse->setText(tr("Browse"));
  m_btn_save->setText(tr("Save"));
  // Clears the save message too, so a language change removes it.
  m_lb_tip->setText(QString());
}

QString SystemConfigDialog::IniPath() { return clipvane::appFolder() + "/ClipvaneConfig.ini"; }

namespace {
int g_languageOfStart = -1;  // none named
}  // namespace

// Has to run before the dialog is constructed, because Init reads the value once. Each code maps
// to one of the two interface languages: "zh" to 0, "en", "tr" and "ru" to 1. An empty code
// withdraws an earlier choice; an unknown one returns false and leaves it as it was.
bool SystemConfigDialog::SetLanguageOfStart(const QString& code) {
  if (code.isEmpty()) {
    g_languageOfStart = -1;
  } else if (code == QLatin1String("zh")) {
    g_languageOfStart = 0;
  } else if (code == QLatin1String("en") || code == QLatin1String("tr") || code == QLatin1String("ru")) {
    g_languageOfStart = 1;
  } else {
    return false;
  }
  return true;
}

SystemConfigDialog::SystemConfigDialog(QWidget* parent) : QDialog(parent) {
  m_ui.setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  Init();
}

SystemConfigDialog::~SystemConfigDialog() = default;

// The order of the steps matters: the settings decide the translator, the translator decides the
// texts, and the log needs its level and folder before the first message.
void SystemConfigDialog::Init() {
  if (!m_settings) {
    const QString ini = IniPath();
    OpenSettings();
    // Runs before the ini is read, so the default export folder is created even when the ini names
    // another one.
    SetDefaultConfig();
    if (QFile::exists(ini)) {
      ReadConfig(&m_sysConfig);
      // An ini that cannot be read leaves the defaults in use; the user is told
      // rather than shown them as the saved settings.
      if (m_settings->status() != QSettings::NoError) {
        SetDefaultConfig();
        m_startProblem = tr("The settings file %1 cannot be read: the default settings are in use").arg(ini);
      }
    } else if (WriteConfig(m_sysConfig) < 0) {
      m_startProblem = tr("The settings file %1 cannot be created: settings cannot be saved").arg(ini);
    }
  }
  // Overrides the loaded value in memory only. The ini keeps its own language until Save, which
  // stores the one shown in the box.
  if (g_languageOfStart >= 0) m_sysConfig.language = g_languageOfStart;
  m_ui.m_cmb_language->addItem(QString::fromUtf8("简体中文"));
  m_ui.m_cmb_language->addItem("English");
  // Set before the connect below: the slot uses m_translator, which does not exist yet at this
  // point.
  m_ui.m_cmb_language->setCurrentIndex(m_sysConfig.language);
  connect(m_ui.m_cmb_language, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCmbLanguageCurrentIndexChanged(int)));

  m_translator = new QTranslator(this);
  m_translator->load(":/clipvane_zh.qm");
  // The source texts are English, so only language 0 needs the translator.
  if (m_sysConfig.language == 0) QCoreApplication::installTranslator(m_translator);

  // Filled after the translator is installed, since the items keep the text they are given.
  FillLogLevels();
  m_ui.m_cmb_logLevel->setCurrentIndex(m_sysConfig.logLevel);

  const QString logDir = clipvane::appFolder() + "/Log_Dir/";
  // Runs before today's file is opened, and creates the folder if needed. It leaves the two last
  // logs, so a first start of the day can bring the folder to three.
  CleanLogDir(logDir);
  const QString logFile = logDir + os::timeText(QDate::currentDate(), "yyyy-MM-dd") + ".log";
  LogInit(m_sysConfig.logLevel, logFile.toUtf8().constData());

  for (int v : kSplitTimes) m_ui.m_cmb_splitTime->addItem(QString::number(v));
  // Selects by text, which finds an item because splitTime is either the default 30 or came
  // through ClampSplitTime.
  m_ui.m_cmb_splitTime->setCurrentText(QString::number(m_sysConfig.splitTime));
  m_ui.m_le_defExportSaveDir->setText(m_sysConfig.defExportSavePath);

  connect(m_ui.m_btn_browse, SIGNAL(clicked()), this, SLOT(OnBtnBrowseClicked()));
  connect(m_ui.m_btn_save, SIGNAL(clicked()), this, SLOT(OnBtnSaveClicked()));
  m_saveTimer = new QTimer(this);
  connect(m_saveTimer, SIGNAL(timeout()), this, SLOT(On_SaveTimer_Timeout()));
  // Repeats the call made in setupUi, which ran before the translator was installed.
  m_ui.retranslateUi(this);
  // Held back until here because LogPrint drops every line until LogInit has set a path.
  if (!m_startProblem.isEmpty())
    LogPrint(LOG_LEVEL_ERROR, "SystemConfigDialog:: Init(), %s", m_startProblem.toUtf8().constData());
  LogPrint(LOG_LEVEL_DEBUG, "SystemConfigDialog:: System setup initialization completed, language %d (%s)",
           m_sysConfig.language, g_languageOfStart >= 0 ? "named at the start" : "the saved setting");
}

// The items follow the LogLevel values 0 to 3; another order would store the wrong level.
void SystemConfigDialog::FillLogLevels() {
  m_ui.m_cmb_logLevel->addItem(tr("None"));
  m_ui.m_cmb_logLevel->addItem(tr("Error"));
  m_ui.m_cmb_logLevel->addItem(tr("Debug"));
  m_ui.m_cmb_logLevel->addItem(tr("All"));
}

void SystemConfigDialog::SetDefaultConfig() {
  m_sysConfig.language = 0;
  m_sysConfig.logLevel = 0;
  m_sysConfig.splitTime = 30;
  m_sysConfig.defExportSavePath = clipvane::appFolder() + "/Video/Clipvane/";
  if (!QDir(m_sysConfig.defExportSavePath).exists()) QDir().mkpath(m_sysConfig.defExportSavePath);
}

// A missing language or level reads as 0 and a missing path as an empty string. A split time that
// is absent or not a number clears present and so becomes 30.
int SystemConfigDialog::ReadConfig(SystemConfigInfo* config) {
  if (!m_settings) return -1;
  config->language = m_settings->value("CONFIG/Language", QVariant()).toInt();
  config->logLevel = m_settings->value("CONFIG/LogLevel", QVariant()).toInt();
  bool present = false;
  int split = m_settings->value("CONFIG/Split_File_Time", QVariant()).toInt(&present);
  config->splitTime = ClampSplitTime(split, present);
  config->defExportSavePath = m_settings->value("CONFIG/Def_Export_Save_Path", QVariant()).toString();
  return 0;
}

void SystemConfigDialog::OpenSettings() {
  delete m_settings;
  m_settings = new QSettings(IniPath(), QSettings::IniFormat, this);
  // Text is UTF-8 on Linux, the file's path values included.
  m_settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
}

// Returns 0 when the ini was replaced, -1 without open settings and -2 for any failure on the way.
// The early -2 returns leave the ini and m_settings untouched.
int SystemConfigDialog::WriteConfig(SystemConfigInfo config) {
  if (!m_settings) return -1;
  // Never written by its path (Qt's own rewrite follows a link at the name
  // and replaces what it leads to): the settings are set on a copy in a
  // folder of this process's own, and its bytes then replace the ini only
  // where a plain file of one name, or nothing, is at its name. A link, a
  // file of other names or a folder there stays as it is and the save fails.
  const QFileInfo ini(IniPath());
  int error = 0;
  const os::ownfiles::Fd folder = os::ownfiles::openFolder(ini.absolutePath(), &error);
  QTemporaryDir work;
  if (!folder.ok() || !work.isValid()) return -2;
  const QString copyPath = work.filePath(ini.fileName());
  os::ownfiles::Plain now = os::ownfiles::openPlainIn(folder.get(), ini.fileName());
  if (now.fd.ok()) {
    // What the ini holds beside these keys is kept.
    QByteArray bytes;
    // The limit is 1 << 20, or 1,048,576 bytes. Anything but a whole read ends the save, since a
    // partial copy would drop the remaining keys when it replaced the ini.
    if (now.st.st_nlink != 1 ||
        os::ownfiles::readUpTo(now.fd.get(), 1 << 20, &bytes, &error) != os::ownfiles::Read::Whole)
      return -2;
    QFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(bytes) != bytes.size()) return -2;
  } else if (!now.absent) {
    return -2;
  }
  QByteArray text;
  {
    QSettings copy(copyPath, QSettings::IniFormat);
    copy.setIniCodec(QTextCodec::codecForName("UTF-8"));
    copy.setValue("CONFIG/Language", config.language);
    copy.setValue("CONFIG/LogLevel", config.logLevel);
    copy.setValue("CONFIG/Split_File_Time", config.splitTime);
    copy.setValue("CONFIG/Def_Export_Save_Path", config.defExportSavePath);
    // Forces the values into the copy now, so that status() reports a failed write and the bytes
    // read below are complete.
    copy.sync();
    if (copy.status() != QSettings::NoError) return -2;
  }
  QFile written(copyPath);
  if (!written.open(QIODevice::ReadOnly)) return -2;
  text = written.readAll();
  QString why;
  const bool put = os::ownfiles::replacePlainFile(folder.get(), ini.fileName(), ini.fileName() + ".new", text, &why);
  if (!put)
    LogPrint(LOG_LEVEL_ERROR, "SystemConfigDialog::WriteConfig(), %s not written: %s", ini.filePath().toUtf8().constData(),
             why.toUtf8().constData());
  // A QSettings keeps the first error it met for good: the one the dialog
  // reads through is opened anew on what is now at the name.
  OpenSettings();
  return put ? 0 : -2;
}

// Switches the interface at once but stores nothing; the choice reaches the ini only through Save.
// The translator is changed before retranslateUi and the signal, so texts fetched from then on are
// in the new language.
void SystemConfigDialog::OnCmbLanguageCurrentIndexChanged(int index) {
  if (index == 0) {
    QCoreApplication::installTranslator(m_translator);
    m_ui.retranslateUi(this);
    emit LanguageChange(0);
  } else if (index == 1) {
    QCoreApplication::removeTranslator(m_translator);
    m_ui.retranslateUi(this);
    emit LanguageChange(1);
  }
  // retranslateUi does not touch the combo items, so the list is rebuilt in the new language.
  // clear() loses the selection, hence the saved index.
  int current = m_ui.m_cmb_logLevel->currentIndex();
  m_ui.m_cmb_logLevel->clear();
  FillLogLevels();
  m_ui.m_cmb_logLevel->setCurrentIndex(current);
}

void SystemConfigDialog::OnBtnBrowseClicked() {
  QFileDialog dialog(this, QString(), QString(), QString());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::DirectoryOnly);
  dialog.setViewMode(QFileDialog::List);
  // Starts at the path in use, not at one typed into the field and not yet saved.
  dialog.setDirectory(m_sysConfig.defExportSavePath);
  if (dialog.exec() != QDialog::Accepted) return;
  for (const QString& path : dialog.selectedFiles()) {
    // Changes only the field; m_sysConfig and the ini follow on Save.
    m_ui.m_le_defExportSaveDir->setText(path);
    m_ui.m_le_defExportSaveDir->repaint();
    LogPrint(LOG_LEVEL_DEBUG, "SystemConfigDialog:: Select the default export video save directory (%s)",
             path.toUtf8().constData());
  }
}

// An empty or missing folder stops the save before anything is written. If the write fails,
// m_sysConfig keeps its values and the dialog stays open.
void SystemConfigDialog::OnBtnSaveClicked() {
  SystemConfigInfo c;
  c.language = m_ui.m_cmb_language->currentIndex();
  c.logLevel = m_ui.m_cmb_logLevel->currentIndex();
  c.splitTime = m_ui.m_cmb_splitTime->currentText().toInt();
  c.defExportSavePath = m_ui.m_le_defExportSaveDir->text();
  if (c.defExportSavePath.isEmpty()) {
    QMessageBox::information(this, tr("Hint"), tr("The default export save path cannot be empty"), QMessageBox::Ok);
    return;
  }
  if (!QDir(c.defExportSavePath).exists()) {
    QMessageBox::information(this, tr("Hint"), tr("The default export save path does not exist"), QMessageBox::Ok);
    return;
  }
  int ret = WriteConfig(c);
  if (ret < 0) {
    m_ui.m_lb_tip->setText(tr("Save failed"));
    QMessageBox::information(this, tr("Error"), tr("Save failed"), QMessageBox::Ok);
    LogPrint(LOG_LEVEL_ERROR, "SystemConfigDialog:: Failed to save system configuration, ret = %d", ret);
    repaint();
    return;
  }
  // WriteConfig has reopened the settings, so this reads the file just written.
  ReadConfig(&m_sysConfig);
  // Only the level changes while running; the log file stays the one chosen in Init.
  LogSetLevel(m_sysConfig.logLevel);
  m_ui.m_lb_tip->setText(tr("Save successed"));
  // Leaves the message visible for a second before the dialog closes.
  m_saveTimer->start(1000);
  LogPrint(LOG_LEVEL_DEBUG, "SystemConfigDialog:: System configuration saved successfully");
}

void SystemConfigDialog::On_SaveTimer_Timeout() {
  // The timer repeats by default and would otherwise close the dialog again a second after it is
  // reopened.
  m_saveTimer->stop();
  close();
}
