#include "app/gl_share_start.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>
#include <QThread>

#include <thread>

// QtGui's setter behind QOpenGLContext::globalShareContext(), the one
// Qt::AA_ShareOpenGLContexts uses (exported, declared in a private header).
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace glshare {
namespace {

// GUI thread only, apart from `made`, which the maker writes before it ends
// and the GUI thread reads after joining it.
struct Maker {
  std::thread thread;
  QOpenGLContext* made = nullptr;
};
Maker* g_maker = nullptr;
QOpenGLContext* g_owned = nullptr;  // the one this start made and published

QOpenGLContext* takeMade() {
  if (!g_maker) return nullptr;
  g_maker->thread.join();
  QOpenGLContext* context = g_maker->made;
  delete g_maker;
  g_maker = nullptr;
  return context;
}

// Qt warns that Qt::AA_ShareOpenGLContexts belongs before the application
// object, where it would have made the context itself on the GUI thread; the
// start sets it once its own context is published (finishShareContext), and
// that one warning is not passed on.
QtMessageHandler g_previousHandler = nullptr;
void dropLateShareAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts"))) return;
  if (g_previousHandler) g_previousHandler(type, context, message);
}

// The OpenGL widgets read the attribute whenever one is shown or changes
// window: without it Qt makes the widget's context anew each time (a
// playback view at every show of its page). With it they keep their
// contexts, sharing through the application's share context as with one Qt
// made.
void shareOpenGLContextsFromNowOn() {
  if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) return;
  g_previousHandler = qInstallMessageHandler(dropLateShareAttributeWarning);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
  qInstallMessageHandler(g_previousHandler);
  g_previousHandler = nullptr;
}

// A context's share group is deleted later once its last context is gone;
// that comes only from an event loop, and the application's has ended when
// these contexts go, so the group's deletion is carried out here.
void deleteContext(QOpenGLContext* context) {
  if (!context) return;
  QPointer<QOpenGLContextGroup> group = context->shareGroup();
  delete context;
  if (group) QCoreApplication::sendPostedEvents(group, QEvent::DeferredDelete);
}

// With the application object, as Qt drops the share context it made.
void dropWithApplication() {
  deleteContext(takeMade());
  if (!g_owned) return;
  if (QOpenGLContext::globalShareContext() == g_owned) qt_gl_set_global_share_context(nullptr);
  deleteContext(g_owned);
  g_owned = nullptr;
}

}  // namespace

void beginShareContext() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || g_maker || QOpenGLContext::globalShareContext()) return;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    qAddPostRoutine(dropWithApplication);
  }
  g_maker = new Maker;
  QThread* gui = app->thread();
  const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  Maker* maker = g_maker;
  maker->thread = std::thread([maker, gui, format] {
    auto* context = new QOpenGLContext;
    context->setFormat(format);
    // As Qt does: a context that could not be made is the share context all
    // the same (the OpenGL widgets then report that they have none).
    context->create();
    // Its share group too was made on this thread, which ends now: the GUI
    // thread owns both from here on.
    if (QOpenGLContextGroup* group = context->shareGroup()) group->moveToThread(gui);
    context->moveToThread(gui);
    maker->made = context;
  });
}

void finishShareContext() {
  if (!g_maker) return;
  QOpenGLContext* context = takeMade();
  if (!context) return;
  if (QOpenGLContext::globalShareContext()) {
    deleteContext(context);  // one came meanwhile: it stays
    return;
  }
  g_owned = context;
  qt_gl_set_global_share_context(context);
  shareOpenGLContextsFromNowOn();
}

bool shareContextPending() { return g_maker != nullptr; }

}  // namespace glshare
