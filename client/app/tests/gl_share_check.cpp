// The OpenGL share context that the start has made while the window is built
// (app/gl_share_start.h), under X: once taken over it is the application's
// share context, as Qt::AA_ShareOpenGLContexts would have made it, and the
// OpenGL widgets share with it and keep their contexts when their page is
// shown again; a program that ends before taking it over ends cleanly.
#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSurfaceFormat>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/gl_share_start.h"
#include "testenv/wait_until.h"

namespace {

const char kEarlyEndChild[] = "KALMORA_GL_SHARE_EARLY_END_CHILD";

struct CountingGlWidget : QOpenGLWidget {
  int initialized = 0;
  void initializeGL() override { ++initialized; }
};

}  // namespace

TEST(GlShareStart, TheContextMadeAsideBecomesTheApplicationsShareContextWhenTakenOver) {
  ASSERT_EQ(QOpenGLContext::globalShareContext(), nullptr) << "the program's application object made one";
  glshare::finishShareContext();  // nothing begun: nothing to take over
  EXPECT_FALSE(glshare::shareContextPending());
  EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

  glshare::beginShareContext();
  EXPECT_TRUE(glshare::shareContextPending());
  glshare::beginShareContext();  // the one being made stays the one
  EXPECT_TRUE(glshare::shareContextPending());
  EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr) << "published before it was taken over";

  // A window with an OpenGL widget on a page of it is built meanwhile; it is
  // shown after.
  QWidget window;
  auto* page = new QWidget(&window);
  auto* gl = new CountingGlWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(gl);
  window.resize(160, 120);
  page->resize(160, 120);

  glshare::finishShareContext();
  EXPECT_FALSE(glshare::shareContextPending());
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(shared->isValid());
  EXPECT_EQ(shared->thread(), qApp->thread()) << "left with the thread that made it";
  // The format Qt gives the share context it makes itself.
  QOpenGLContext reference;
  reference.setFormat(QSurfaceFormat::defaultFormat());
  ASSERT_TRUE(reference.create());
  EXPECT_EQ(shared->format(), reference.format());

  glshare::beginShareContext();  // there is one: none is made
  EXPECT_FALSE(glshare::shareContextPending());
  glshare::finishShareContext();
  EXPECT_EQ(QOpenGLContext::globalShareContext(), shared);

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(waitUntil([&] { return gl->initialized > 0; })) << "the OpenGL widget was not initialised";
  ASSERT_NE(gl->context(), nullptr);
  EXPECT_TRUE(QOpenGLContext::areSharing(gl->context(), shared));

  // The page hidden and shown again (another tab, then this one): the widget
  // keeps its context. Without Qt::AA_ShareOpenGLContexts Qt made it anew,
  // and initialised the widget again, at every show.
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  QOpenGLContext* first = gl->context();
  int destroyed = 0;
  const QMetaObject::Connection watch =
      QObject::connect(first, &QOpenGLContext::aboutToBeDestroyed, [&] { ++destroyed; });
  for (int round = 0; round < 2; ++round) {
    page->hide();
    QCoreApplication::processEvents();
    page->show();
    gl->update();
    QTest::qWait(50);
  }
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(gl->initialized, 1);
  EXPECT_EQ(gl->context(), first);
  QObject::disconnect(watch);
}

// Run as a program of its own by the case below: begins, and lets the
// program end without taking the context over.
TEST(GlShareStart, EarlyEndChild) {
  if (qEnvironmentVariable(kEarlyEndChild) != QLatin1String("1")) GTEST_SKIP() << "run by EndingBeforeTheTakeOver";
  glshare::beginShareContext();
  ASSERT_TRUE(glshare::shareContextPending());
}

// A start that ends before its window is shown (no login): the context being
// made is waited for and dropped with the application object; the program
// ends with its own exit status, not aborted by a thread left running.
TEST(GlShareStart, EndingBeforeTheTakeOverEndsTheProgramCleanly) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(kEarlyEndChild), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GlShareStart.EarlyEndChild")});
  ASSERT_TRUE(child.waitForFinished(60000)) << "the program did not end";
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  const QString err = QString::fromUtf8(child.readAllStandardError());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(err);
  EXPECT_EQ(child.exitCode(), 0) << qPrintable(out) << qPrintable(err);
  EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(out);
  EXPECT_FALSE(err.contains(QLatin1String("QObject"))) << qPrintable(err);
}
