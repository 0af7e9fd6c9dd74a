/*
 * Navigation label with a centred caption and four one-pixel labels around it that serve as edge
 * lines. Its id decides which edges are drawn and whether entering it with the mouse reports a
 * group or an item hover. The report is posted to the parent given at construction, and the
 * caption is highlighted at the same time. The caption's colour and font size are changed
 * together, both on hover and in setTextColor.
 */
#include "widgets/sys_config_label.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>

#include "core/kalmora_event.h"

namespace {

constexpr int kEventNavGroupHover = 1012;  // EVENT_NAV_GROUP_HOVER
constexpr int kEventNavItemHover = 1013;   // EVENT_NAV_ITEM_HOVER

QFont captionFont(int pointSize) {
  QFont font(QStringLiteral("Timers"), pointSize, 75, false);
  return font;
}

void setWindowTextColor(QLabel* label, const QColor& color) {
  QPalette pal = label->palette();
  pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
  label->setPalette(pal);
}

// A label does not fill its background by default, so without the auto fill the palette colour
// would not show.
void setEdgeColor(QLabel* label, const QColor& color) {
  QPalette pal = label->palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(color, Qt::SolidPattern));
  label->setPalette(pal);
  label->setAutoFillBackground(true);
}

}  // namespace

// Together with isItemId this splits the ids 0 to 19 with no overlap; an id outside that range is
// neither and sends no hover event. A new id has to be added to one of the two, and to setItemSize
// if it needs edges.
bool QSysConfigLabel::isGroupId(int id) {
  switch (id) {
    case 0: case 4: case 7: case 10: case 12: case 15: return true;
    default: return false;
  }
}

bool QSysConfigLabel::isItemId(int id) {
  switch (id) {
    case 1: case 2: case 3: case 5: case 6: case 8: case 9: case 11: case 13: case 14:
    case 16: case 17: case 18: case 19: return true;
    default: return false;
  }
}

QSysConfigLabel::QSysConfigLabel(int id, const QString& text, const QString& text2, const QString& text3,
                                 QWidget* parent)
    : QWidget(parent), m_receiver(parent), m_id(id), m_text(text), m_text2(text2), m_text3(text3) {
  setupUi();
  m_LabelTextLeft->setText(QString());
  m_LabelTextTop->setText(QString());
  m_LabelTextRight->setText(QString());
  m_LabelTextDown->setText(QString());
  m_LabelText->setText(QString());

  QPalette pal;
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(235, 235, 235)));
  // The grey fill matches the "off" colour of setEdgeLinesOnGrey, so edges switched off there
  // blend into the background.
  setPalette(pal);
  setAutoFillBackground(true);

  m_LabelText->setFont(captionFont(10));
  m_LabelText->setAlignment(Qt::AlignCenter);
  m_LabelText->setText(m_text);
  setWindowTextColor(m_LabelText, QColor(28, 169, 54));
}

void QSysConfigLabel::setupUi() {
  setObjectName(QStringLiteral("QSysConfigLabel"));
  resize(151, 58);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(0);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  auto make = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  m_LabelTextLeft = make("m_LabelTextLeft");
  // The maximum of one pixel turns the label into a line: width is limited for left and right,
  // height for top and bottom.
  m_LabelTextLeft->setMaximumSize(1, QWIDGETSIZE_MAX);
  // Left and right span the three rows, while top and bottom sit in the middle column, so the side
  // lines own the corners.
  gridLayout->addWidget(m_LabelTextLeft, 0, 0, 3, 1);
  m_LabelTextTop = make("m_LabelTextTop");
  m_LabelTextTop->setMaximumSize(QWIDGETSIZE_MAX, 1);
  gridLayout->addWidget(m_LabelTextTop, 0, 1, 1, 1);
  m_LabelText = make("m_LabelText");
  gridLayout->addWidget(m_LabelText, 1, 1, 1, 1);
  m_LabelTextDown = make("m_LabelTextDown");
  m_LabelTextDown->setMaximumSize(QWIDGETSIZE_MAX, 1);
  gridLayout->addWidget(m_LabelTextDown, 2, 1, 1, 1);
  m_LabelTextRight = make("m_LabelTextRight");
  m_LabelTextRight->setMaximumSize(1, QWIDGETSIZE_MAX);
  gridLayout->addWidget(m_LabelTextRight, 0, 2, 3, 1);
  setWindowTitle(tr("QSysConfigLabel"));
}

// Nonzero draws the edge in black, zero paints it in the given colour; the four edges are
// repainted on each call, so earlier lines do not linger.
void QSysConfigLabel::applyEdges(int left, int top, int right, int bottom, const QColor& off) {
  const QColor on(0, 0, 0);
  setEdgeColor(m_LabelTextLeft, left ? on : off);
  setEdgeColor(m_LabelTextTop, top ? on : off);
  setEdgeColor(m_LabelTextRight, right ? on : off);
  setEdgeColor(m_LabelTextDown, bottom ? on : off);
}

void QSysConfigLabel::setEdgeLines(int left, int top, int right, int bottom) {
  applyEdges(left, top, right, bottom, QColor(255, 255, 255));
}

void QSysConfigLabel::setEdgeLinesOnGrey(int left, int top, int right, int bottom) {
  applyEdges(left, top, right, bottom, QColor(235, 235, 235));
}

// The first two arguments are ignored; the widget is sized, not moved.
void QSysConfigLabel::setItemSize(int, int, int width, int height) {
  setFixedSize(width, height);
  switch (m_id) {
    // These ids get a bottom line and those in the next case a right line. Ids 4, 5 and 6 reach
    // the default and keep the edges they had.
    case 0: case 7: case 10: case 12: case 15:
      setEdgeLines(0, 0, 0, 1);
      break;
    case 1: case 2: case 3: case 8: case 9: case 11: case 13: case 14:
    case 16: case 17: case 18: case 19:
      setEdgeLines(0, 0, 1, 0);
      break;
    default:
      break;
  }
}

void QSysConfigLabel::setText(const QString& text) {
  m_text = text;
  m_LabelText->setText(text);
}

// Also brings the font back to 10 points, undoing the 12 points set by enterEvent.
void QSysConfigLabel::setTextColor(const QColor& color) {
  setWindowTextColor(m_LabelText, color);
  m_LabelText->setFont(captionFont(10));
}

void QSysConfigLabel::enterEvent(QEvent* event) {
  if (event->type() != QEvent::Enter) return;
  if (m_receiver) {
    // The events are posted, not sent, so the receiver handles them later from the event loop. The
    // queue takes ownership, which is why they are created with new and not deleted here.
    if (isGroupId(m_id))
      QCoreApplication::postEvent(m_receiver, new KalmoraEvent(kEventNavGroupHover, static_cast<qint64>(m_id), 0),
                                  Qt::NormalEventPriority);
    else if (isItemId(m_id))
      QCoreApplication::postEvent(m_receiver, new KalmoraEvent(kEventNavItemHover, static_cast<qint64>(m_id), 0),
                                  Qt::NormalEventPriority);
  }
  // Runs for any id, even when there is no receiver.
  setWindowTextColor(m_LabelText, QColor(236, 108, 0));
  m_LabelText->setFont(captionFont(12));
}
