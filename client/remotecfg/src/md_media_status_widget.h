#pragma once
// MD_MediaStatus_Widget: the "Media Info" page, a read-only summary of how
// the camera encodes its main and sub stream (resolution, encode format,
// bitrate control, I-frame interval, bitrate, frame rate) from its media
// configuration (GET 500). It shows one answer per accepted request and
// sends nothing else.
#include <QMap>
#include <QString>

#include "md_page_frame.h"

class QLabel;

class MD_MediaStatus_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  MD_MediaStatus_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_MediaStatus_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(MediaConfigInfo* media) override;

  // The value labels of a stream (0 main, 1 sub) by row 1 to 6 (null until built).
  QLabel* valueLabel(int stream, int row) const;
  QGroupBox* group() const { return m_group; }

 private:
  void initUI();

  QMap<QString, QString> m_bitrateControlNames;
  QGroupBox* m_group = nullptr;
  QLabel* m_values[2][7] = {};
};
