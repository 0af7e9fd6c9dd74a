#pragma once
// EditChannelNameDlg: renames one channel of an NVR. The new name is written
// to the NVR as that channel's on-screen title (SET 2555, or 525 for an NVR
// reached through the cloud) and, at the user's choice (Copy), to further
// channels in the same request. Once the NVR has taken the titles (its answer
// to that request), the names go to the name synchronisation coordinator and
// the dialog closes; a refusal or no answer by the deadline is told on the
// dialog's line and keeps the name typed.
//
// Every read and the save are device requests the dialog holds: the answer
// to each comes back to it by itself (no answer of another request or of
// another NVR is taken), and a dialog given another NVR drops them and
// everything it read of the NVR before.
//
// Choices of this client: OK is enabled only once the current channel's
// overlay answer is in, and a copy goes only to channels whose records an
// answer has filled, so no all-zero overlay is ever written to a channel.
#include <QMap>
#include <QSet>

#include <list>
#include <memory>

#include "devname/channel_selector.h"
#include "devname/osd_overlay.h"
#include "widgets/drop_shadow_widget.h"

class DeviceRequest;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
struct ORV_DEV_INFO;

class EditChannelNameDlg : public DropShadowWidget, public OsdInfoMapOwner {
  Q_OBJECT
 public:
  explicit EditChannelNameDlg(QWidget* parent = nullptr);
  ~EditChannelNameDlg() override;

  void setDevice(ORV_DEV_INFO* dev, int channelIndex);
  void onChannelOsdResponse(const char* xml);
  int getOsdInfoMap(QMap<int, OsdOverlayInfo*>& out) override;
  int GetOneChannlOsdInfo(int channelIndex);
  void onbtnSaveClicked();
  void resetOsdInfo();

  QSysCnfChannelSel* channelSelector() const { return m_channelSel; }
  bool saving() const;

 public slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();
  void CmbBoxIPChannelChanged();
  void onbtnChannelNameCopyClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 public:
  QGridLayout* gridLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_labelIPChannel = nullptr;
  QComboBox* m_cbxIPChannel = nullptr;
  QLabel* m_labelChannelName = nullptr;
  QLineEdit* m_lineEditChannelName = nullptr;
  QPushButton* m_btnChannelNameCopy = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;

 private:
  void setupUi();
  ORV_DEV_INFO* channelRecord(int index) const;
  void setEditable(bool on);

  ORV_DEV_INFO* m_devInfo = nullptr;
  int m_channelCount = 0;
  bool m_bBatchQuery = false;
  QSysCnfChannelSel* m_channelSel = nullptr;
  QMap<int, OsdOverlayInfo*> m_osdInfoMap;
  bool m_bWaitOsdResponse = false;
  QSet<int> m_filled;  // channels whose record an answer has filled
  std::list<std::unique_ptr<DeviceRequest>> m_reads;  // the overlay reads in flight
  std::unique_ptr<DeviceRequest> m_save;              // the titles' SET awaiting its answer
};
