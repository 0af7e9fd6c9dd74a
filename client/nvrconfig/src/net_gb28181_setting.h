/*
 * Gathers the NVR's GB28181 settings in a form and two SIP ID tables, behind the interfaces the
 * configuration window and the SIP ID dialogs call. The window's hooks run through clearPage
 * before the page requests and setDevice after them, and the dialogs hand a new ID back through
 * the update methods, which forward to the apply methods. The ID arrays and their counts are
 * shared state that the accessors read.
 */
#pragma once
// QSysCnfGB28181Setting: the GB28181 page of the NVR configuration window
// (item 9): the NVR's registration with a GB28181 platform (GET 2015:
// GB28181Config and AlarmInputID), with the 20-character SIP device ID of
// every video channel and alarm input, edited through the frame's two SIP ID
// dialogs. Apply checks the form and every stored ID and sends SET 2035.
#include <QWidget>

#include "nvrconfig/frame_gb28181_dialogs.h"
#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

// Forward declarations are enough because these types appear here only as pointers or references;
// a source file that uses their members must include the real headers.
class CNVRConfig;
class QCheckBox;
class QComboBox;
class QDomElement;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// QWidget has to stay the first base: moc expects the QObject-derived class ahead of the plain
// interfaces.
class QSysCnfGB28181Setting : public QWidget, public NvrConfigPage, public GB28181SipIDPage, public ExchangePresenter {
  Q_OBJECT
 public:
  QSysCnfGB28181Setting(int pageId, QWidget* owner);
  ~QSysCnfGB28181Setting() override;

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void updatePageLayout() override { adjustColumnWidths(); }
  // Both arguments are ignored, so the page is cleared the same way whichever device is about to
  // be asked.
  void beforePageRequests(ORV_DEV_INFO*, int) override { clearPage(); }
  void afterPageRequests(ORV_DEV_INFO* device, int) override { setDevice(device); }
  void resetForDevice() override;
  NvrPageGuard* guard() const { return m_guard; }
  // Only code 2015, the page's read, has a guard; for any other code the caller gets null and must
  // allow for it.
  NvrPageGuard* readGuard(int code) override { return code == 2015 ? m_guard : nullptr; }
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;
  // Just records the flag; nothing in the form is refreshed by this call or by the next setter.
  void setMultipleIPSupported(bool supported) override { m_bMultipleIP = supported; }
  void setMultipleIPEnabled(bool enabled) override { m_bMultipleIPEnabled = enabled; }

  // GB28181SipIDPage (the SIP ID dialogs' OK)
  int updateVideoChnSipID(int row, int number, QString sipId) override { return applyVideoChnSipID(row, number, sipId); }
  int updateVideoInputSipID(int row, int number, QString sipId) override {
    return applyVideoInputSipID(row, number, sipId);
  }

  void clearPage();
  void setDevice(ORV_DEV_INFO* device);
  void parseResponse(const char* xml);
  void adjustColumnWidths();
  void switchTable(int index);
  void setControlsEnabled(bool enabled);
  int applyVideoChnSipID(int row, int channel, const QString& sipId);
  int applyVideoInputSipID(int row, int number, const QString& sipId);

  int channelCount() const { return m_chnNum; }
  int alarmInputCount() const { return m_alarmInNum; }
  int currentTable() const { return m_curTable; }
  // Returns null outside 0 to m_chnNum - 1: with 4 channels, 3 gives an entry while -1 and 4 give
  // null. A count of 0 rejects every index, so the null array is never indexed. The pointer leads
  // into the page's own array, so don't keep it across a change of that array.
  const GB28181SipIDEntry* channelEntry(int i) const { return i >= 0 && i < m_chnNum ? &m_chnSipIds[i] : nullptr; }
  GB28181EditVideoChnDlg* channelDialog() const { return m_editChnDlg; }
  QList<QWidget*> gbControls() const;

  // The form.
  QLabel* m_labelEnable = nullptr;
  QCheckBox* m_EnableChkBox = nullptr;
  QLabel* m_labelNetWork = nullptr;
  QComboBox* m_cbxLanMode = nullptr;
  QLabel* m_labelProtoCol = nullptr;
  QComboBox* m_cbxProtoCol = nullptr;
  QLabel* m_labelStreamType = nullptr;
  QComboBox* m_cbxStreamType = nullptr;
  QLineEdit* m_lineEditSipPort = nullptr;
  QLineEdit* m_lineEditSipSvrID = nullptr;
  QLineEdit* m_lineEditSipSvrDomain = nullptr;
  QLineEdit* m_lineEditAuthPass = nullptr;
  QLineEdit* m_lineEditSipSvrIP = nullptr;
  QLineEdit* m_lineEditRegExpDate = nullptr;
  QLineEdit* m_lineEditAuthID = nullptr;
  QLineEdit* m_lineEditHbCycle = nullptr;
  QLineEdit* m_lineEditSipSvrPort = nullptr;
  QLineEdit* m_lineEditHbTimes = nullptr;
  QLabel* m_labelVideoChannel = nullptr;
  QLabel* m_labelAlarmInput = nullptr;
  QStackedWidget* stackedWidget = nullptr;
  QTableWidget* m_TableWidgetChn = nullptr;
  QTableWidget* m_TableWidgetInput = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_btnSave = nullptr;
  NvrPageGuard* m_guard = nullptr;

 public slots:
  void onSaveBtnClicked();
  void onChkBoxEnableClicked();
  void onVideoChnSipIDEditClicked();
  void onVideoInputSipIDEditClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setupUi();
  void setupTable(QTableWidget* table, const QString& numberTitle, const QString& idTitle, bool boldHeader);
  void fillTable(QTableWidget* table, GB28181SipIDEntry* entries, int count, const QDomElement& e,
                 const char* idFormat, const char* reportName, bool channels);
  // Table, array and count describe one list and must be passed as a matching set.
  int applySipID(QTableWidget* table, GB28181SipIDEntry* entries, int count, int row, int number, const QString& sipId);
  void editSipID(QTableWidget* table, GB28181SipIDEntry* entries, int count, bool channels);
  QString reportString(QTableWidget* table) const;

  CNVRConfig* m_nvrConfig = nullptr;
  GB28181EditVideoChnDlg* m_editChnDlg = nullptr;
  GB28181EditVideoInputDlg* m_editInputDlg = nullptr;
  QGridLayout* gridLayout = nullptr;
  QWidget* page = nullptr;
  QWidget* page_2 = nullptr;
  // Bounds channelEntry, so it must never exceed the number of entries behind m_chnSipIds; change
  // the two together.
  int m_chnNum = 0;
  int m_alarmInNum = 0;
  bool m_bMultipleIP = false;
  bool m_bMultipleIPEnabled = false;
  // Starts at -1, which is no valid stacked page index, so currentTable can tell that no table has
  // been chosen.
  int m_curTable = -1;
  GB28181SipIDEntry* m_chnSipIds = nullptr;
  GB28181SipIDEntry* m_alarmInSipIds = nullptr;
  bool m_bAlarmInput = false;
};
