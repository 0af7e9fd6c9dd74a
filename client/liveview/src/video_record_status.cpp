/*
 * Shows a strip with marks for recording, voice and talk, and a running record time. setStatus
 * picks by kind what is shown and starts or stops the one timer, whose tick refreshes the time and
 * blinks the record mark. The time comes from one of two counts, told apart by m_startMs: zero
 * counts ticks, any other value measures on a monotonic clock. Both clocks can be replaced through
 * setClocks.
 */
#include "liveview/video_record_status.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTimer>

#include "core/globals.h"
#include "core/text_utils.h"
#include "liveview/pane_pictures.h"

namespace {
// Milliseconds since the first call, shared by all strips. Only differences between two readings
// mean anything, and a change of the system time does not move them.
qint64 steadyMs() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}
}  // namespace

VideoRecordStatus::VideoRecordStatus(QWidget* parent) : QWidget(parent) {
  // Must come first: it creates the labels that the rest of the constructor fills and hides.
  setupUi();
  QLabel* const labels[] = {m_lbStatus_Talk, m_lbStatus_Voice, m_lbStatus_Record};
  // Paired with the labels by index, so both arrays have to keep the same order.
  const char* const files[] = {"vc_talkA.png", "vc_voiceA.png", "vc_recordA.png"};
  for (int i = 0; i < 3; ++i) {
    const QPixmap pm = panePicture(QLatin1String(files[i]));
    labels[i]->setPixmap(pm);
    labels[i]->setFixedSize(pm.size());
  }
  m_lbStatus_Talk->hide();
  m_lbStatus_Voice->hide();
  m_lbStatus_Record->hide();
  m_lbTime_Record->hide();
  m_timer = new QTimer(this);
  m_timer->setInterval(kTickMs);
  connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
}

VideoRecordStatus::~VideoRecordStatus() = default;

void VideoRecordStatus::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("VideoRecordStatus"));
  resize(365, 30);
  setWindowTitle(tr("Form"));
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setSpacing(3);
  layout->setContentsMargins(0, 0, 9, 0);
  // The expanding spacer takes the spare width and so keeps the marks at the right edge.
  layout->addItem(new QSpacerItem(270, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_lbStatus_Record = new QLabel(this);
  m_lbStatus_Record->setObjectName(QStringLiteral("m_lbStatus_Record"));
  layout->addWidget(m_lbStatus_Record);
  m_lbTime_Record = new QLabel(this);
  m_lbTime_Record->setObjectName(QStringLiteral("m_lbTime_Record"));
  QFont f = m_lbTime_Record->font();
  f.setPointSize(10);
  f.setBold(true);
  f.setWeight(75);
  m_lbTime_Record->setFont(f);
  m_lbTime_Record->setStyleSheet(QStringLiteral("color: rgb(234, 0, 0);"));
  m_lbTime_Record->setText(tr("00:00"));
  layout->addWidget(m_lbTime_Record);
  layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  m_lbStatus_Talk = new QLabel(this);
  m_lbStatus_Talk->setObjectName(QStringLiteral("m_lbStatus_Talk"));
  layout->addWidget(m_lbStatus_Talk);
  m_lbStatus_Voice = new QLabel(this);
  m_lbStatus_Voice->setObjectName(QStringLiteral("m_lbStatus_Voice"));
  layout->addWidget(m_lbStatus_Voice);
  QMetaObject::connectSlotsByName(this);
}

// Set the clocks before a recording is shown: m_monoStart is a reading of the old clock, and a
// difference taken across two clocks is meaningless. An empty function falls back to the system's
// clock.
void VideoRecordStatus::setClocks(Clock wall, Clock monotonic) {
  m_wall = std::move(wall);
  m_mono = std::move(monotonic);
}

qint64 VideoRecordStatus::wallNow() const { return m_wall ? m_wall() : QDateTime::currentMSecsSinceEpoch(); }
qint64 VideoRecordStatus::monoNow() const { return m_mono ? m_mono() : steadyMs(); }

QString VideoRecordStatus::timeText() const { return m_lbTime_Record->text(); }

// Kind 0 clears the whole strip and ignores the other arguments; 1, 2 and 3 touch only their own
// mark, and any other kind changes nothing.
void VideoRecordStatus::setStatus(int kind, bool on, qint64 startMs) {
  switch (kind) {
    case 0:
      m_timer->stop();
      m_lbStatus_Talk->hide();
      m_lbStatus_Voice->hide();
      m_lbStatus_Record->hide();
      m_lbTime_Record->hide();
      break;
    case 1:
      if (on) {
        m_startMs = startMs;
        m_paused = false;
        if (startMs == 0) {
          m_tickCount = 0;
          m_lbTime_Record->setText(formatDuration(0));
        } else {
          // The wall-clock start only seeds the monotonic count.
          m_elapsedAtStart = qMax<qint64>(0, wallNow() - startMs);
          // With 5000 ms already elapsed and a monotonic reading of 1200 here, a tick at 3700
          // gives 5000 + 2500 = 7500 ms and shows 7 seconds, even if the system time was changed
          // in between.
          m_monoStart = monoNow();
          m_lbTime_Record->setText(formatDuration(static_cast<int>(m_elapsedAtStart / 1000)));
        }
        m_timer->start();
        m_lbStatus_Record->show();
        m_lbTime_Record->show();
      } else {
        m_timer->stop();
        m_lbStatus_Record->hide();
        m_lbTime_Record->hide();
      }
      break;
    case 2:
      m_lbStatus_Voice->setVisible(on);
      break;
    case 3:
      m_lbStatus_Talk->setVisible(on);
      break;
    default:
      break;
  }
}

// Holds only the tick count; a time measured from a start goes on, and so does the blinking.
// Showing a recording anew clears the flag.
void VideoRecordStatus::setPaused(bool paused) { m_paused = paused; }

void VideoRecordStatus::tick() {
  if (m_startMs != 0) {
    const qint64 ms = m_elapsedAtStart + qMax<qint64>(0, monoNow() - m_monoStart);
    m_lbTime_Record->setText(formatDuration(static_cast<int>(ms / 1000)));
  } else {
    if (!m_paused) ++m_tickCount;
    // Two ticks make one second, so a count of 5 shows 2 seconds; the divisor has to change
    // together with kTickMs.
    m_lbTime_Record->setText(formatDuration(static_cast<int>(m_tickCount / 2)));
  }
  // isVisible() is also false while a parent is hidden, so in a hidden strip each tick asks for
  // the mark to show, and it blinks again once the strip is on screen.
  m_lbStatus_Record->setVisible(!m_lbStatus_Record->isVisible());
}
