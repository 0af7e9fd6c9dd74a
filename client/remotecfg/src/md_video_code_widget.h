#pragma once
// MD_VideoCode_Widget: the "Video Encode" page. It shows and changes how a
// camera encodes its main and sub stream (format, resolution, bitrate
// control, I-frame interval, bitrate, frame rate) and a few advanced encoder
// switches (wide dynamic range, private data, ZZIP, ZPIC). Every choice comes
// from the device's video capability list (command 1031, kept by the data
// store), the current settings from the answer to GET 501; Save writes both
// streams and the switches with SET 523; Default selects the capability
// list's default entries without sending.
//
// Two live previews sit below the settings: the sub stream starts once the
// page shows the device's settings, the main stream while "Main Stream" is
// ticked (until then its view says so).
//
// The capability list is outside input: at most 64 records are kept, texts
// are cut to 63 characters and a frame-rate range lists at most 256 rates.
#include <QSize>
#include <QString>

#include <array>

#include "md_page_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QTimerEvent;
class ZEL_VideoView_RmCfg;
class ZEL_VideoView_RmCfg_D3D;

// One record of the video capability list.
struct MdVideoCapEntry {
  QString resolution;
  QString encodeFormat;
  int stream = -1;  // 0 main, 1 sub
  int defaultBitrate = 0;
  int bitrateMin = 0, bitrateMax = 0;
  int defaultFrameRate = 0;
  int frameRateMin = 0, frameRateMax = 0;
  int defaultFlag = 0;
  QString defaultBitrateControl;  // second format only
  int defaultIFrameInterval = 0;  // second format only
  bool hasDefaults = false;
};

class MD_VideoCode_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  static constexpr int kSlots = 64;
  static constexpr int kMaxFrameRates = 256;

  MD_VideoCode_Widget(ORV_DEV_INFO* dev, QWidget* parent, void* unused = nullptr);
  ~MD_VideoCode_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void setIpcType(int code) override { m_ipcType = code; }
  int ipcType() const { return m_ipcType; }
  // The dialog's call after an answer to 1031 (and the page's own name for it).
  void onRefreshCapability() override { onRefreshCapList(); }
  void onRefreshCapList();
  void onRefreshUI() override;
  void startPreview() override;
  void stopPreview() override;

  // Record k of a list text in the first (CapList) or second (CapListV2)
  // format; false for a record with too few fields.
  static bool parseCapEntry(const QString& record, bool secondFormat, MdVideoCapEntry* out);
  // Numbers of the lists and answers: the leading decimal integer (0 when
  // the text does not start with one), and the whole text as a decimal
  // integer (else 0).
  static int leadingInt(const QString& text);
  static int wholeInt(const QString& text);

  struct Stream {
    QComboBox* format = nullptr;
    QComboBox* resolution = nullptr;
    QComboBox* bitrateControl = nullptr;
    QLineEdit* iFrameInterval = nullptr;
    QLineEdit* bitrate = nullptr;
    QLabel* range = nullptr;
    QComboBox* frameRate = nullptr;
  };
  struct Controls {
    Stream main, sub;
    QComboBox* zzip = nullptr;
    QComboBox* wdr = nullptr;
    QTimeEdit* wdrStart = nullptr;
    QTimeEdit* wdrEnd = nullptr;
    QComboBox* privateData = nullptr;
    QComboBox* zpic = nullptr;
    QCheckBox* mainStream = nullptr;
    PushButton* defaultButton = nullptr;
    PushButton* saveButton = nullptr;
    QGroupBox* encodeGroup = nullptr;
    QGroupBox* advancedGroup = nullptr;
    QGroupBox* previewGroup = nullptr;
    QLabel* mainHint = nullptr;  // on the main-stream view while it does not play
  };
  const Controls& controls() const { return c; }
  // The capability table slot (null when empty).
  const MdVideoCapEntry* slot(int k) const;
  // The previews of the render kind in force (null when none).
  QWidget* mainView() const;
  QWidget* subView() const;
  bool mainPlaying() const;
  bool subPlaying() const;

 private slots:
  void onClickedComboBoxMainPixel(int index);
  void onClickedComboBoxSubPixel(int index);
  void onClickedComboBoxMainCodeFormat(int index);
  void onClickedComboBoxSubCodeFormat(int index);
  void onClickedComboBoxMainFrameRate(int index);
  void onClickedComboBoxSubFrameRate(int index);
  void onClickedComboBoxWdrMode(int index);
  void onDefualtParBtnClicked();
  void onSaveBtnClicked();
  void onCheckBoxClicked(bool bClicked);

 protected:
  void timerEvent(QTimerEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The previews' gap and the least size they keep.
  static constexpr int kPreviewGap = 16;
  static constexpr QSize kPreviewMin{240, 135};
  void initUI();
  void buildStream(Stream& s, bool sub);
  void initPreview();
  // The size of each preview in the group as it is now, and both views
  // given it.
  QSize previewSize() const;
  void fitPreviews();
  void showMainHint();
  // The entry of the stream's shown format and resolution (null for none).
  const MdVideoCapEntry* findEntry(int stream) const;
  // The frame-rate box from the entry's range (the sub stream's ends at the
  // main box's last rate).
  void fillFrameRates(int stream, const MdVideoCapEntry& e);
  int mainLastFrameRate() const;
  void applyEntry(int stream, const MdVideoCapEntry& e);
  void resolutionChanged(int stream);
  void formatChanged(int stream);
  void connectResolution(int stream, bool on);
  Stream& streamControls(int stream) { return stream == 0 ? c.main : c.sub; }
  // The bitrate range read back from a range label.
  static void rangeOf(const QString& label, int* min, int* max);

  int m_ipcType = 101;
  int m_defaultPrivateData = 0;
  std::array<MdVideoCapEntry, kSlots> m_slots;
  std::array<bool, kSlots> m_used = {};
  Controls c;
  ZEL_VideoView_RmCfg* m_glMain = nullptr;
  ZEL_VideoView_RmCfg* m_glSub = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_d3dMain = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_d3dSub = nullptr;
  int m_timerId = 0;
  bool m_previewsSized = false;  // the sub stream was started and sized
};
