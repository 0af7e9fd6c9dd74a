#pragma once
// QSysCnfStreamSetting: the NVR window's "Stream Config" page (item 5). For
// one NVR channel at a time it reads the channel's encoding capability
// (2561) and then its main and sub stream encoding (2560), offers the
// capability's formats, resolutions and frame rates, fills the NVR's default
// combination, copies the shown stream or lock settings to channels chosen
// in the channel selection dialog, and saves the shown channel with its
// copies as one SET 2565.
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

#include "devname/channel_selector.h"
#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

struct StreamEncodeParam {
  char resolution[16] = {};
  char encodeFormat[16] = {};
  char bitRateControl[16] = {};
  int32_t initquant = 0;
  int32_t bitRate = 0;
  int32_t frameRate = 0;
};

struct ChannelEncodeInfo {
  int32_t channel = 0;
  int32_t lockPara = 0;
  StreamEncodeParam mainStream;
  StreamEncodeParam subStream;
  int32_t lockCopy = 0;
  int32_t settingsCopy = 0;
  void reset(int ch) {
    *this = ChannelEncodeInfo();
    channel = ch;
  }
};

struct EncodeCapability {
  char resolution[64] = {};
  char encodeFormat[64] = {};
  int32_t stream = 0;
  int32_t defaultBitRate = 0;
  int32_t minBitRate = 0;
  int32_t maxBitRate = 0;
  int32_t defaultFrameRate = 0;
  int32_t minFrameRate = 0;
  int32_t maxFrameRate = 0;
  int32_t reserved = 0;
  int32_t isDefault = 0;
};

class QSysCnfStreamSetting : public QWidget, public NvrConfigPage, public ChannelCopyTarget, public ExchangePresenter {
  Q_OBJECT
 public:
  static constexpr int kMaxCaps = 64;

  QSysCnfStreamSetting(int pageIndex, CNVRConfig* parent);
  ~QSysCnfStreamSetting() override;

  // ---- the window's calls ----
  QWidget* pageWidget() override { return this; }
  void afterPageRequests(ORV_DEV_INFO* device, int channel) override { setDevice(device, channel); }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  void setDevice(ORV_DEV_INFO* device, int channel);
  int GetMediaCodeCapability(int channel);
  int GetMediaCodeEncode(int channel);
  // Sends one channel read (SET code text); its answer goes to onNvrAnswer.
  bool readChannel(int code, const QByteArray& text);
  int parseChannelInfo(const char* answer);
  void parseEncodeConfig(const char* answer);
  void resetChannelRecords();

  // ---- the selection dialog's calls (copy modes 3 and 4) ----
  void markChannelCopy(int channelIndex, int mode) override;
  void resetChannelCopies(int channelCount) override;
  int requestChannelSettings(int channel) override { return GetMediaCodeEncode(channel); }

  // ---- state, for tests ----
  // The channel whose capability lists are loaded (-1: none), and whether a
  // save waits.
  int capabilityChannel() const { return m_capsChannel; }
  bool saving() const { return m_io.saving(); }
  const EncodeCapability* capability(int slot) const;
  QString bestParameter() const { return m_strBestParameter; }
  int mainBitRateMax() const { return m_nMainBitRateMax; }
  QSysCnfChannelSel* channelSelDlg() const { return m_pChannelSel; }
  static void setChannelLookup(std::function<ORV_DEV_INFO*(const QString& key)> lookup);

  // ---- the form ----
  QGridLayout* gridLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QLabel* m_labelIPChannel = nullptr;
  QComboBox* m_cbxIPChannel = nullptr;
  QLabel* m_labelMainStream = nullptr;
  QLabel* m_labelSubStream = nullptr;
  QLabel* m_labelCompression = nullptr;
  QComboBox* m_cbxMainEncodeFormat = nullptr;
  QComboBox* m_cbxSubEncodeFormat = nullptr;
  QLabel* m_labelResolution = nullptr;
  QComboBox* m_cbxMainResolution = nullptr;
  QComboBox* m_cbxSubResolution = nullptr;
  QLabel* m_labelBitrateControl = nullptr;
  QComboBox* m_cbxMainBitrateControl = nullptr;
  QComboBox* m_cbxSubBitrateControl = nullptr;
  QLabel* m_labelInitquant = nullptr;
  QLineEdit* m_lineEditMainInitquant = nullptr;
  QLabel* m_labelMainIFrameInfo = nullptr;
  QLineEdit* m_lineEditSubInitquant = nullptr;
  QLabel* m_labelSubIFrameInfo = nullptr;
  QLabel* m_labelBitRate = nullptr;
  QLineEdit* m_lineEditMainBitRate = nullptr;
  QLabel* m_labelMainBitRateInfo = nullptr;
  QLineEdit* m_lineEditSubBitRate = nullptr;
  QLabel* m_labelSubBitRateInfo = nullptr;
  QLabel* m_labelFrameRate = nullptr;
  QComboBox* m_cbxMainFrameRate = nullptr;
  QComboBox* m_cbxSubFrameRate = nullptr;
  QPushButton* m_btnChannelAllCopy = nullptr;
  QPushButton* m_btnDefault = nullptr;
  QLabel* m_labelLockedConfig = nullptr;
  QComboBox* m_cbxLockedConfig = nullptr;
  QPushButton* m_btnLockChannelAllCopy = nullptr;
  QPushButton* m_btnLockDefault = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_btnSave = nullptr;

 private slots:
  void onbtnChannelAllCopyClicked();
  void onbtnDefaultClicked();
  void onbtnLockChannelCopyClicked();
  void onbtnLockDefaultClicked();
  void onbtnSaveClicked();
  void CmbBoxIPChannelChanged();
  void CmbBoxMainEncodeFormatChanged();
  void CmbBoxSubEncodeFormatChanged();
  void CmbBoxMainResolutionChanged();
  void CmbBoxSubResolutionChanged();

 private:
  friend struct QSysCnfStreamSettingTestAccess;
  struct StreamControls {
    QComboBox* format;
    QComboBox* resolution;
    QComboBox* control;
    QLineEdit* initquant;
    QLineEdit* bitRate;
    QComboBox* frameRate;
    QLabel* range;
    int* min;
    int* max;
  };
  StreamControls streamControls(int stream);
  void setupForm();
  void retranslateForm();
  void clearStreamControls();
  void setControlsEnabled(bool on);
  void loadCapabilityList(const QString& list, int channel);
  void applyDependency(int stream);
  void fillFrameRates(QComboBox* box, int min, int max);
  void openCopyDialog(int mode);
  QString channelRefusal(int channelIndex) const;
  void clearCaps();
  void hint(const QString& text);
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

  CNVRConfig* m_pNvrConfig = nullptr;
  ORV_DEV_INFO* m_pDevInfo = nullptr;
  QSysCnfChannelSel* m_pChannelSel = nullptr;
  QMap<int, ChannelEncodeInfo*> m_mapChannelEncode;
  EncodeCapability* m_encodeCaps[kMaxCaps] = {};
  QString m_strBestParameter;
  int m_nMainBitRateMin = 0;
  int m_nMainBitRateMax = 0;
  int m_nSubBitRateMin = 0;
  int m_nSubBitRateMax = 0;
  bool m_bCopying = false;
  QSet<int> m_filled;      // channels whose encoding answer was read
  int m_capsChannel = -1;  // the channel whose capability lists are loaded
  // The page's save: the NVR's answer comes back to it through the answer
  // router and is reported here (showSaveMessage, saveReported).
  PageExchange m_io;
  int m_savedChannel = -1;  // the channel of the save awaiting its answer
  NvrRequests m_reads;  // the channel reads (2561, 2560) awaiting their answers
};
