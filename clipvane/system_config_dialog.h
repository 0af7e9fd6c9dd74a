#pragma once
// The settings dialog: language, log level, split length and default export
// folder, kept in ClipvaneConfig.ini (section CONFIG) in the application
// folder. Creating it reads or creates the ini, installs the translator for
// Simplified Chinese, cleans the log folder and starts the log writer.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

struct SystemConfigInfo {
  int language = 0;   // 0 Simplified Chinese, 1 English
  int logLevel = 0;   // LogLevel
  int splitTime = 30; // minutes, one of kSplitTimes
  QString defExportSavePath;
};

// The split lengths the dialog offers, in minutes.
extern const int kSplitTimes[7];
// A split length read from the file as one the dialog offers: a missing or
// non-numeric value gives the default 30, any other the nearest offered value.
int ClampSplitTime(int minutes, bool present);

class Ui_SystemConfigDialog {
 public:
  QLabel* m_lb_language;
  QComboBox* m_cmb_language;
  QLabel* m_lb_logLevel;
  QComboBox* m_cmb_logLevel;
  QLabel* m_lb_splitTime;
  QComboBox* m_cmb_splitTime;
  QLabel* m_lb_min;
  QLabel* m_lb_defExportSaveDir;
  QLineEdit* m_le_defExportSaveDir;
  QPushButton* m_btn_browse;
  QPushButton* m_btn_save;
  QLabel* m_lb_tip;
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class SystemConfigDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SystemConfigDialog(QWidget* parent);
  ~SystemConfigDialog() override;

  SystemConfigInfo m_sysConfig;
  Ui_SystemConfigDialog m_ui;

  static QString IniPath();
  // The language of this run as its start names it ("--language" and the
  // client's code: zh Simplified Chinese; en, and tr and ru, which Clipvane
  // has no texts of, English), in force over the saved one until the user
  // picks another. Empty: none named. False for a code it does not know
  // (nothing changes).
  static bool SetLanguageOfStart(const QString& code);
  // Why the settings file could not be read or created at start (empty when
  // it could); the main window tells the user.
  const QString& StartProblem() const { return m_startProblem; }

 signals:
  void LanguageChange(int language);

 private slots:
  void OnCmbLanguageCurrentIndexChanged(int index);
  void OnBtnBrowseClicked();
  void OnBtnSaveClicked();
  void On_SaveTimer_Timeout();

 private:
  void Init();
  void SetDefaultConfig();
  int ReadConfig(SystemConfigInfo* config);
  int WriteConfig(SystemConfigInfo config);
  void FillLogLevels();

  // A new QSettings on the ini in place of the one before.
  void OpenSettings();
  QSettings* m_settings = nullptr;
  QTimer* m_saveTimer = nullptr;
  QTranslator* m_translator = nullptr;
  QString m_startProblem;
};
