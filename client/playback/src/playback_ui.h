#pragma once
// Small pieces the playback windows share: the log time stamp and the
// buttons of their control bars.
#include <QBoxLayout>
#include <QDateTime>
#include <QPushButton>
#include <QString>

#include "os/time_text.h"
#include "render/playback/opengl_render2.h"

namespace playbackui {

// The time stamp at the front of the playback windows' log lines.
inline QString nowText() { return os::timeText(QDateTime::currentDateTime(), "yyyyMMdd hh:mm:ss.zzz"); }

// A control bar button: named, with its tip, never taking the focus, added
// to the bar's layout.
inline QPushButton *addBarButton(QBoxLayout *bar, QWidget *parent, const char *name, const QString &tip,
                                 bool checkable, const QString &text) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setCheckable(checkable);
  b->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(b);
  return b;
}

// The refresh of an OpenGL playback view: drawn again only while it plays or
// shows a device's state (a device is set on it). A stopped view is black
// already and a paused one keeps its picture until something changes. A view
// that drew a new picture since the last refresh is left alone: each new
// picture repaints its view, and the stall checks of a paint are for views
// whose pictures stopped.
inline void refreshView(QWidget *view, int refreshMs = 40) {
  auto *v = qobject_cast<OpenglRender2 *>(view);
  if (!v || !v->isVisible()) return;
  if (v->isPlaying() && v->drewPictureWithin(refreshMs)) return;
  if (v->isPlaying() || !v->getDevId().isEmpty()) v->update();
}

}  // namespace playbackui
