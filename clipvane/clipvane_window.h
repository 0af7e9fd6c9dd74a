#pragma once
// Clipvane's main window: record data selection, calendar, preview and the
// export controls, in a frameless window with a frame of its own.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

#include "archive_record.h"
#include "zelrecord/zelrecord.h"

class MyCalendar;
class SystemConfigDialog;
class HelpDialog;
class VideoWnd;
class ClipvaneThreadWorkFunc;
class MediaWatcher;
struct VolumeEntry;

extern const char* const kClipvaneVersion;  // "1.0.8"

class Ui_ClipvaneClass {
 public:
  QWidget* centralWidget;
  QLabel* m_lb_titleIco;
  QLabel* m_lb_title;
  QPushButton* m_btn_help;
  QPushButton* m_btn_systemConfig;
  QPushButton* m_btn_minimize;
  QPushButton* m_btn_maximize;
  QPushButton* m_btn_close;
  QPushButton* m_btn_SwitchGunChannel;
  QPushButton* m_btn_SwitchBallChannel;
  MyCalendar* m_calendar;
  QLabel* label_videoDataDisc;
  QComboBox* comboBox_Device;
  QPushButton* m_btn_VideoFilePath;
  QLabel* m_lb_tips;
  QPushButton* pushButton_startLoading;
  QLineEdit* m_le_ExportSavePath;
  QPushButton* m_btn_ExportSavePath;
  QDateTimeEdit* m_dt_StartTime;
  QLabel* m_lb_StartTime;
  QPushButton* m_btn_Clip;
  QLabel* m_lb_clipTip;
  QDateTimeEdit* m_dt_EndTime;
  QLabel* m_lb_EndTime;
  QPushButton* m_btn_StartExport;
  QProgressBar* m_pb_ExportProgress;
  QLabel* m_lb_ErrorMessageArea;
  void setupUi(QMainWindow* w);
  void retranslateUi(QMainWindow* w);
};

class InitPkgStorageLibThread : public QThread {
  Q_OBJECT
 public:
  explicit InitPkgStorageLibThread(const QString& path) : m_strPath(path) {}
 signals:
  void sig_InitEnd(bool isInit, QString strPath);

 protected:
  void run() override;

 private:
  QString m_strPath;
};

class Clipvane : public QMainWindow {
  Q_OBJECT
 public:
  explicit Clipvane(QWidget* parent = nullptr);
  ~Clipvane() override;

  // Every message box of the window goes through here. kind: 0 the shared box
  // shown modally, 1 the shared box shown without waiting, 2 an information
  // box, 3 a Yes/No question (the result is QMessageBox::Yes or No). Tests
  // set MessageHook to answer instead of a user.
  enum MessageKind { kModal = 0, kShown = 1, kInformation = 2, kQuestion = 3 };
  static std::function<int(int kind, const QString& title, const QString& text)> MessageHook;
  // Tests replace the volumes the scan looks at.
  static std::function<QList<VolumeEntry>()> VolumeSource;
  // Whether the next scan that finds cards loads one by itself.
  static void SetAutoLoadPendingForTest(bool pending);

  Ui_ClipvaneClass m_ui;
  QString m_dataPath;
  QString m_lastLoadPath;
  QMap<QString, QString> m_monthRecordDays;
  std::vector<ArchiveRecordPtr> m_records;
  bool m_isExporting = false;
  bool m_isClip = false;
  int m_exportStartTime = 0;
  int m_exportEndTime = 0;
  int m_exportNumber = 0;  // of the export started last; travels with its start to the worker
  SystemConfigDialog* m_systemConfigDialog = nullptr;
  HelpDialog* m_helpDialog = nullptr;
  VideoWnd* m_videoWnd = nullptr;
  QMessageBox* m_messageBox = nullptr;
  QTimer* m_detectTimer = nullptr;
  MediaWatcher* m_mediaWatcher = nullptr;

  static void MonthDaysToString(int monthDays, QString& result);
  void LoadRecordData(QString strPath);
  void QueryRecentRecordMonth();
  void SetRecords(RecSegInfo* pRecSegHead, int recSegCount, QDate date);
  void StopExport();
  void AdjustWindowGeometry();
  // The window's widgets take the default locale (the program's language's).
  void TakeDefaultLocale();
  void AdjustLayout();
  void ScanFatDrives();

 signals:
  void sig_StartExpor(QString strPath, long tStartSeekTime, long tEndSeekTime, long splitTime, int channel,
                      bool dualChannel, int exportNumber);
  void sig_StopExpor();
  void sig_ExporSeek(long time);
  void sig_updateFatDrives(QStringList fatDrives);

 public slots:
  void On_m_btn_help_Clicked();
  void On_m_btn_systemConfig_Clicked();
  void On_m_btn_minimize_Clicked();
  void On_m_btn_maximize_Clicked();
  void On_m_btn_close_Clicked();
  void On_m_btn_VideoFilePath_Clicked();
  void On_m_btn_startLoading_Clicked();
  void On_m_btn_SwitchGunChannel_Clicked();
  void On_m_btn_SwitchBallChannel_Clicked();
  void OnCalendarCurrentPageChanged(int year, int month);
  void OnCalendarClicked(const QDate& date);
  void OnPkgStorageLibInitEnd(bool isInit, QString strPath);
  void On_m_btn_ExportSavePath_Clicked();
  void On_m_btn_Clip_Clicked();
  void On_m_btn_StartExport_Clicked();
  void OnRefreshUI();
  void OnPlayError();
  void OnClipSelectTime(long time1, long time2);
  void OnLanguageChange(int language);
  void OnUpdateFatDrives(QStringList fatDrives);
  void OnMediaArrived();
  void OnMediaRemoved();

 protected:
  void customEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Says which part files in the export folder an earlier export left
  // unfinished (ClipvaneThreadWorkFunc::LeftoverPartFiles), in the message area.
  void TellLeftoverPartFiles(const QString& folder);
  int ShowMessage(int kind, const QString& title, const QString& text);
  void registerDeviceNotification();
  void EndClip();
  void SetButtonSkin(QPushButton* b, const QString& normal, const QString& active, int fontSize);
  void ApplyProgress(int t);
  void SetExportWidgetsEnabled(bool enabled);
  // 0 the gun channel, 1 the ball channel.
  void SelectChannel(int channel);

  QThread* m_exportThread = nullptr;
  ClipvaneThreadWorkFunc* m_exportWorker = nullptr;
  bool m_isStartingExport = false;
  bool m_isQueryingDay = false;
  bool m_isQueryingMonth = false;
  bool m_isMaximized = false;
  int m_normalX = 0, m_normalY = 0, m_normalWidth = 0, m_normalHeight = 0;
  bool m_isDragging = false;
  QPoint m_dragStartGlobalPos;
  QPoint m_dragStartWindowPos;
  QPoint m_pressPos;
  std::array<QRect, 8> m_resizeZones;
  std::array<bool, 8> m_resizeFlags{};
};
