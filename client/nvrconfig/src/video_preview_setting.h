#pragma once
// QSysCnfPreviewSetting: the NVR window's channel OSD page (item 6). Per
// channel of the NVR it reads the on-screen display settings (GET 2550 for
// an NVR reached by address, 501 for a cloud NVR), shows them, writes them
// back with Apply (SET 2555, or 525 for a cloud NVR) and copies the title,
// or every other setting, of the channel on screen to channels chosen in the
// channel selection dialog; the copies travel in the same single SET.
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include "devname/channel_selector.h"
#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
struct OsdOverlayInfo;

class QSysCnfPreviewSetting : public QWidget, public NvrConfigPage, public OsdInfoMapOwner, public ExchangePresenter {
  Q_OBJECT
 public:
  QSysCnfPreviewSetting(int pageIndex, CNVRConfig* parent);
  ~QSysCnfPreviewSetting() override;

  // ---- the window's calls ----
  QWidget* pageWidget() override { return this; }
  void afterPageRequests(ORV_DEV_INFO* device, int channel) override { setDeviceChannel(device, channel); }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  bool saving() const { return m_io.saving(); }
  void setDeviceChannel(ORV_DEV_INFO* nvr, int channel);
  void initPage() {}
  int onOsdConfigResponse(const char* xml);

  // ---- the selection dialog's calls ----
  // The GET of one channel (index from 0), 255 for all: 0 handed over, -1
  // nothing sent, else the device layer's failure.
  int GetOneChannlOsdInfo(int channel);
  int getOsdInfoMap(QMap<int, OsdOverlayInfo*>& out) override;
  int requestChannelOsd(int channel) override { return GetOneChannlOsdInfo(channel); }

  // ---- state, for tests ----
  bool copyMode() const { return m_bCopyMode; }
  bool waitingForAnswer() const { return m_bWaitResponse; }
  QSysCnfChannelSel* channelSelDlg() const { return m_pChannelSelDlg; }
  // The registry look-up of a channel's record (key "<NVR key>-CH-<n>");
  // tests may replace it (empty: the client's registry).
  static void setChannelLookup(std::function<ORV_DEV_INFO*(const QString& key)> lookup);

  // ---- the form ----
  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelIPChannel = nullptr;
  QComboBox* m_cbxIPChannel = nullptr;
  QLabel* m_labelOsdDisplay = nullptr;
  QComboBox* m_cbxOsdDisplay = nullptr;
  QLabel* m_labelOverlyingInfo = nullptr;
  QComboBox* m_cbxOverlyingInfo = nullptr;
  QLabel* m_labelTitlePosition = nullptr;
  QComboBox* m_cbxTitlePosition = nullptr;
  QLabel* m_labelChannelName = nullptr;
  QLineEdit* m_lineEditChannelName = nullptr;
  QPushButton* m_btnChannelNameCopy = nullptr;
  QLabel* m_labelTimePosition = nullptr;
  QComboBox* m_cbxTimePosition = nullptr;
  QLabel* m_labelTimeFormat = nullptr;
  QComboBox* m_cbxTimeFormat = nullptr;
  QCheckBox* m_ShowWeekChkBox = nullptr;
  QPushButton* m_btnChannelAllCopy = nullptr;
  QPushButton* m_btnDefault = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_btnSave = nullptr;

 private slots:
  void onbtnDefaultClicked();
  void onbtnChannelNameCopyClicked();
  void onbtnChannelAllCopyClicked();
  void onbtnSaveClicked();

 public:
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

 private slots:
  void CmbBoxIPChannelChanged();
  void CmbBoxOsdDisplayChanged();

 private:
  void setupForm();
  void retranslateForm();
  void clearOsdControls();
  void resetOverlayRecords();
  void setControlsEnabled(int scope, bool enabled);
  void openCopyDialog(int type);
  // The reason a channel cannot be set (offline, ONVIF, RTSP), or empty.
  QString channelRefusal(int channelIndex) const;

  bool m_bCopyMode = false;
  int m_pageIndex = 0;
  CNVRConfig* m_pNvrConfig = nullptr;
  ORV_DEV_INFO* m_pDevice = nullptr;
  QSysCnfChannelSel* m_pChannelSelDlg = nullptr;
  QMap<int, OsdOverlayInfo*> m_osdInfoMap;
  QString m_strDefaultTitle;
  int m_nChannelCount = 0;
  bool m_bWaitResponse = false;
  // Channels whose record an answer filled since the records were reset: a
  // title copy keeps a target's other settings, which only an answer gives.
  QSet<int> m_filled;
  // The page's save: the NVR's answer comes back to it through the answer
  // router and is reported here (showSaveMessage, saveReported).
  PageExchange m_io;
  int m_savedChannel = -1;  // the channel of the save awaiting its answer
  QMap<int, QString> m_savedTitles;  // the titles (by channel index) that save writes
  NvrRequests m_reads;  // the channel reads (2550, a cloud NVR's 501) awaiting their answers
};
