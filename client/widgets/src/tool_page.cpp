/*
 * Shows a navigation tile, a picture above a caption, that asks its parent to switch pages when
 * pressed. The constructor derives the caption and picture name from the page id; setCurrent later
 * loads the picture itself. fitCaption and setCompactLayout together adapt the tile to a narrow
 * row, the first breaking the caption and the second making room for the extra line. A left press
 * posts an event carrying the page id to the receiver, so the tile knows nothing of the pages.
 */
#include "widgets/tool_page.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "widgets/skin.h"

namespace {
constexpr int kEventSwitchPage = 1001;  // EVENT_SWITCH_PAGE
}

// setupUi has to run first, since the rest writes to the labels it creates. An id without a case
// keeps the "Main View" caption and picture set before the switch.
ToolPage::ToolPage(int pageId, QWidget* parent) : QWidget(parent) {
  setupUi();
  m_pageId = pageId;
  m_receiver = parent;
  m_shown = false;
  m_lblText->setAlignment(Qt::AlignCenter);
  m_lblImage->setText(QString());
  m_lblImage->setScaledContents(true);

  // The macro marks the text for translation but leaves it as it is; the lookup happens in the
  // translate call below, whose "MainWindow" context must match the one given here.
  const char* caption = QT_TRANSLATE_NOOP("MainWindow", "Main View");
  m_picture = QStringLiteral("tp_MainView.png");
  switch (pageId) {
    case PAGE_DEVICE_MANAGE:
      m_picture = QStringLiteral("tp_DeviceManagement.png");
      caption = QT_TRANSLATE_NOOP("MainWindow", "Device Manage");
      break;
    case PAGE_LOCAL_PLAYBACK:
      m_picture = QStringLiteral("tp_Playback.png");
      caption = QT_TRANSLATE_NOOP("MainWindow", "Local Video Playback");
      break;
    case PAGE_DEVICE_PLAYBACK:
      m_picture = QStringLiteral("tp_RemotePlayback.png");
      caption = QT_TRANSLATE_NOOP("MainWindow", "Device Video Playback");
      break;
    case PAGE_RECORD_SCHEDULE:
      m_picture = QStringLiteral("tp_RecordSchedule.png");
      caption = QT_TRANSLATE_NOOP("MainWindow", "Record Schedule");
      break;
    case PAGE_SYS_SETTING:
      m_picture = QStringLiteral("tp_SystemConfiguration.png");
      caption = QT_TRANSLATE_NOOP("MainWindow", "Sys.Setting");
      break;
    default:
      break;
  }
  setText(QCoreApplication::translate("MainWindow", caption));
}

void ToolPage::setupUi() {
  setObjectName(QStringLiteral("ToolPage"));
  resize(150, 87);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(8);
  verticalLayout->setContentsMargins(3, 0, 3, 0);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(-1, 12, -1, -1);
  m_lblImage = new QLabel(this);
  m_lblImage->setObjectName(QStringLiteral("m_lblImage"));
  m_lblImage->setMinimumSize(40, 40);
  m_lblImage->setMaximumSize(40, 40);
  horizontalLayout->addWidget(m_lblImage);
  verticalLayout->addLayout(horizontalLayout);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  m_lblText = new QLabel(this);
  m_lblText->setObjectName(QStringLiteral("m_lblText"));
  m_lblText->setAlignment(Qt::AlignCenter);
  horizontalLayout_2->addWidget(m_lblText);
  verticalLayout->addLayout(horizontalLayout_2);
  verticalLayout->setStretch(0, 2);
  verticalLayout->setStretch(1, 1);

  setWindowTitle(tr("Form"));
  m_lblImage->setText(tr("Picture"));
  m_lblText->setText(tr("Control panel"));
}

// Returns the width the tile needs, at least the width offered. It starts from m_caption rather
// than the label's text, so a later call with more room restores the single line. A caption of one
// word cannot be broken and simply reports its full width.
int ToolPage::fitCaption(int width) {
  const QFontMetrics fm(m_lblText->font());
  const int margins = verticalLayout->contentsMargins().left() + verticalLayout->contentsMargins().right();
  QString shown = m_caption;
  int needed = fm.horizontalAdvance(m_caption) + margins;
  if (needed > width) {
    // Two lines, broken at the blank that leaves the longer line shortest.
    const QStringList words = m_caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // With words 40, 35 and 55 pixels wide, blanks of 4 and margins of 6, one line needs 144.
    // Breaking after the first word needs 100, after the second 85, so the second break is kept.
    for (int i = 1; i < words.size(); ++i) {
      const QString first = words.mid(0, i).join(QLatin1Char(' '));
      const QString second = words.mid(i).join(QLatin1Char(' '));
      const int w = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)) + margins;
      if (w < needed) {
        needed = w;
        shown = first + QLatin1Char('\n') + second;
      }
    }
  }
  m_lblText->setText(shown);
  return std::max(width, needed);
}

bool ToolPage::captionOnTwoLines() const { return m_lblText->text().contains(QLatin1Char('\n')); }

// The compact form frees 17 pixels for the second line: 10 from the picture's top margin and 7
// from the spacing. The picture row gives up its stretch, so spare height goes to the caption.
void ToolPage::setCompactLayout(bool compact) {
  // Two lines take the room of the picture's top margin and of the spacing;
  // a one-line caption then stands where the first of two would.
  horizontalLayout->setContentsMargins(-1, compact ? 2 : 12, -1, -1);
  verticalLayout->setSpacing(compact ? 1 : 8);
  verticalLayout->setStretch(0, compact ? 0 : 2);
  verticalLayout->setStretch(1, compact ? 1 : 1);
  m_lblText->setAlignment(compact ? (Qt::AlignHCenter | Qt::AlignTop) : Qt::AlignCenter);
}

QString ToolPage::getText() const { return m_caption; }
// Puts the caption back unbroken; call fitCaption again if the tile is narrow.
void ToolPage::setText(const QString& text) {
  m_caption = text;
  m_lblText->setText(text);
}

// The picture is loaded here and not in the constructor, so a tile stays without one until this
// has been called, with either value. The background brush is set for the current tile alone.
void ToolPage::setCurrent(bool current) {
  m_lblImage->setPixmap(QPixmap(skin::file(installDirPath(), skin::kMainWindow, m_picture)));
  if (!current) return;
  QPalette pal;
  pal.setBrush(QPalette::All, QPalette::Window,
               QBrush(QPixmap(skin::file(installDirPath(), skin::kMainWindow, QStringLiteral("mw_back.png")))));
  setPalette(pal);
}

void ToolPage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The event is queued and owned by Qt from here on. The receiver handles it after this handler
  // has returned; without a parent the press does nothing.
  if (m_receiver)
    QCoreApplication::postEvent(m_receiver, new KalmoraEvent(kEventSwitchPage, static_cast<qint64>(m_pageId), 0),
                                Qt::NormalEventPriority);
}
