#pragma once
// QSysCnfChannelSel: the channel selector of the NVR pages (one check box per
// channel and an "All" box), in the part the channel name editor needs: the
// channel count with the current channel ticked, the copy mode, the title
// and the OK step that marks the chosen channels in the owner's records
// (copy modes 1 and 5 set copyMark, mode 2 copyMark2). Its owner hands it
// those records through OsdInfoMapOwner::getOsdInfoMap.
#include <QMap>
#include <QVector>

#include "widgets/drop_shadow_widget.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
struct OsdOverlayInfo;

class OsdInfoMapOwner {
 public:
  virtual ~OsdInfoMapOwner() = default;
  virtual int getOsdInfoMap(QMap<int, OsdOverlayInfo*>& out) = 0;
  // The OSD request of one channel (255: all); the NVR OSD page asks for
  // every channel when the All box is ticked in its copy modes 1 and 2.
  virtual int requestChannelOsd(int channel) {
    (void)channel;
    return -1;
  }
};

// An owner of other per-channel records (the NVR stream page, copy modes 3
// and 4): OK marks the checked channels, Cancel drops the marks and stored
// values of the shown channels, and ticking a channel box (or All, 255)
// asks the owner to fetch that channel's current settings.
class ChannelCopyTarget {
 public:
  virtual ~ChannelCopyTarget() = default;
  virtual void markChannelCopy(int channelIndex, int mode) = 0;
  virtual void resetChannelCopies(int channelCount) = 0;
  virtual int requestChannelSettings(int channel) = 0;
};

class QSysCnfChannelSel : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit QSysCnfChannelSel(QWidget* owner);

  void setChannelCount(int count, int checkedIndex);
  void setCopyMode(int mode);
  void setTitleText(const QString& text);
  int channelCount() const { return m_count; }
  int copyMode() const { return m_mode; }
  QCheckBox* channelBox(int index) const;
  QCheckBox* allBox() const { return m_all; }
  QLabel* titleLabel() const { return m_title; }
  QPushButton* closeButton() const { return m_close; }
  static constexpr int kMaxChannels = 64;

 public slots:
  void onbtnOkClicked();
  void onAllToggled(bool on);
  // Cancel: in copy modes 1 and 2 the owner's records of every shown channel
  // are reset (values and copy marks), then the dialog hides.
  void onbtnCancleClicked();
  // The close button: hides without touching any record.
  void onbtnCloseclicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // "All" ticked exactly while every shown channel box is.
  void syncAllBox();

  QWidget* m_owner = nullptr;
  int m_count = 0;
  int m_mode = 0;
  QLabel* m_title = nullptr;
  QCheckBox* m_all = nullptr;
  QVector<QCheckBox*> m_boxes;
  QVector<QLabel*> m_labels;
  QPushButton* m_close = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
