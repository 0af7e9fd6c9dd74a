/*
 * Wraps the local replay window in a page: the constructor initialises the Global registry, builds
 * the window and fills the page with it, and the other methods pass the page's requests on. Those
 * requests check m_wnd first, so one that comes without a window does nothing.
 */
#include "playback/playback_pages.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "device/playback/global.h"
#include "playback/local_video_replay_wnd.h"
#include "render/playback/video_widget.h"

CLocalVideoPlayback::CLocalVideoPlayback(QWidget *parent) : QWidget(parent) {
  setObjectName("CLocalVideoPlayback");
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  Global::getInstance()->init();
  m_wnd = new LocalVideoReplayWnd(this);
  l->addWidget(m_wnd);
}

CLocalVideoPlayback::~CLocalVideoPlayback() = default;

void CLocalVideoPlayback::stopAllPlayback() {
  if (m_wnd) m_wnd->stopAllReplay();
}

void CLocalVideoPlayback::closeReplayWindow() {
  if (!m_wnd) return;
  m_wnd->shutdown();
  delete m_wnd;  // unregisters itself from the playback module
}

void CLocalVideoPlayback::sortGroupItems(bool) {
  // The bool is ignored; column 0 is sorted ascending either way.
  if (m_wnd) m_wnd->tree()->sortItems(0, Qt::AscendingOrder);
}

void CLocalVideoPlayback::syncDeviceState(ORV_DEV_INFO *) {
  if (m_wnd) m_wnd->devDataChange();
}

// The window's views are Direct3D views only in that render mode; OpenGL
// views have no digital zoom.
void CLocalVideoPlayback::startDigitalZoom() {
  if (!m_wnd) return;
  for (VideoWidget_D3D *v : m_wnd->findChildren<VideoWidget_D3D *>()) v->setDigitalZoom(true);
}

void CLocalVideoPlayback::stopDigitalZoom() {
  if (!m_wnd) return;
  // findChildren looks at all depths and returns an empty list when no view is a Direct3D one, so
  // the loop then does nothing.
  for (VideoWidget_D3D *v : m_wnd->findChildren<VideoWidget_D3D *>()) v->setDigitalZoom(false);
}
