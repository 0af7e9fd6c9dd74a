// The live view page's road to the NVR configuration window that its grid
// holds: the main window hands it the answers of the NVR being configured
// while the window is visible.
#include <QByteArray>

#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "nvrconfig/nvr_config.h"

bool MainView::nvrConfigVisible() {
  return m_videoWidget && m_videoWidget->nvrConfig() && m_videoWidget->nvrConfig()->isVisible();
}

void MainView::nvrConfigDeviceResponse(ORV_DEV_INFO* dev, const QString& text, int packedCode) {
  if (!m_videoWidget || !m_videoWidget->nvrConfig()) return;
  // A delivery without text stays a null text for the pages.
  const QByteArray bytes = text.toUtf8();
  m_videoWidget->nvrConfig()->onDeviceResponse(dev, text.isNull() ? nullptr : bytes.constData(), packedCode);
}

void MainView::nvrConfigCloudResponse(const QString& text, int responseType) {
  if (!m_videoWidget || !m_videoWidget->nvrConfig()) return;
  m_videoWidget->nvrConfig()->onCloudDeviceResponse(text, responseType);
}
