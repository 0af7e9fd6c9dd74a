#include "playback/batch_path_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/sys_utils.h"
#include "widgets/skin.h"

namespace {
// A label that wraps a path, which has no spaces to wrap at, between any two
// characters where a line has no word boundary left, so that the whole path
// shows. Its text stays the path as it is: what a screen reader reads and
// what a copy takes is the path.
class PathLabel : public QLabel {
 public:
  using QLabel::QLabel;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const QMargins m = contentsMargins();
    return linesHeight(width - m.left() - m.right()) + m.top() + m.bottom();
  }
  QSize sizeHint() const override {
    const int width = std::min(fontMetrics().horizontalAdvance(text()) + 1, 400);
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()}; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    painter.drawText(QRectF(r), text(), wrapOption());
  }

 private:
  static QTextOption wrapOption() {
    QTextOption o(Qt::AlignLeft | Qt::AlignVCenter);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
  }
  int linesHeight(int width) const {
    QTextLayout layout(text(), font());
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(width, 1));
      height += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(height));
  }
};
}  // namespace

QString BatchPathDlg::noImagePicture() {
  return skin::file(QCoreApplication::applicationDirPath(), skin::kMainWindow, QStringLiteral("no_image.png"));
}

BatchPathDlg::BatchPathDlg(QWidget *parent) : QDialog(parent) {
  setObjectName("BatchPathDlg");
  setWindowTitle("BatchPathDlg");
  resize(428, 301);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto *v = new QVBoxLayout(this);
  v->setObjectName("verticalLayout");
  v->setSpacing(6);
  v->setContentsMargins(11, 11, 11, 11);
  m_label = new PathLabel("TextLabel", this);
  m_label->setObjectName("label");
  m_label->setWordWrap(true);
  v->addWidget(m_label);
  auto *h2 = new QHBoxLayout;
  h2->setObjectName("horizontalLayout_2");
  h2->setSpacing(6);
  m_image = new QLabel(this);
  m_image->setObjectName("label_image");
  m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_image->setMinimumSize(0, 0);
  m_image->setAlignment(Qt::AlignCenter);
  m_image->setScaledContents(true);
  h2->addWidget(m_image);
  v->addLayout(h2);
  auto *h = new QHBoxLayout;
  h->setObjectName("horizontalLayout");
  h->setSpacing(6);
  h->addStretch();
  m_pre = new QPushButton("<<", this);
  m_pre->setObjectName("preDirBtn");
  m_next = new QPushButton(">>", this);
  m_next->setObjectName("nextDirBtn");
  m_open = new QPushButton(tr("Open Directory"), this);
  m_open->setObjectName("openDirBtn");
  for (QPushButton *b : {m_pre, m_next, m_open}) {
    b->setAutoDefault(false);
    b->installEventFilter(this);
    h->addWidget(b);
  }
  v->addLayout(h);
  connect(m_pre, &QPushButton::clicked, this, &BatchPathDlg::slotPreDirBtnClicked);
  connect(m_next, &QPushButton::clicked, this, &BatchPathDlg::slotNextDirBtnClicked);
  connect(m_open, &QPushButton::clicked, this, &BatchPathDlg::slotOpenDirBtnClicked);
  m_firstTimer = new QTimer(this);
  m_firstTimer->setSingleShot(true);
  connect(m_firstTimer, &QTimer::timeout, this, [this] {
    m_index = 0;
    showEntry();
  });
}

BatchPathDlg::~BatchPathDlg() = default;

void BatchPathDlg::setPathList(int kind, const QList<BatchPathInfo> &list) {
  Q_ASSERT(!list.isEmpty());
  m_kind = kind;
  m_list = list;
  std::stable_sort(m_list.begin(), m_list.end(),
                   [](const BatchPathInfo &a, const BatchPathInfo &b) { return a.viewIndex < b.viewIndex; });
  // Until the first entry shows, no button may act on an entry.
  m_index = 1;
  m_firstTimer->start(50);
}


QString BatchPathDlg::labelText() const { return m_label->text(); }
bool BatchPathDlg::openEnabled() const { return m_open->isEnabled(); }
QString BatchPathDlg::currentFile() const {
  return validIndex() && m_list.at(m_index).errorText.isEmpty() ? m_list.at(m_index).filePath : QString();
}

void BatchPathDlg::showEntry() {
  if (!validIndex()) return;
  const BatchPathInfo &e = m_list.at(m_index);
  const QString kindText = m_kind == 0 ? tr("screenshot") : m_kind == 1 ? tr("video record") : tr("unknown");
  setWindowTitle(kindText + QString("-%1 [%2/%3]").arg(e.viewIndex + 1).arg(m_index + 1).arg(m_list.size()));
  if (!e.errorText.isEmpty()) {
    m_label->setText(e.errorText);
    m_image->setPixmap(QPixmap(noImagePicture()));
    m_open->setEnabled(false);
    return;
  }
  m_label->setText(tr("Save Path:%1").arg(e.filePath));
  m_image->setPixmap(m_kind != 0 ? e.preview : QPixmap(e.filePath));
  m_open->setEnabled(true);
}

void BatchPathDlg::slotPreDirBtnClicked() {
  if (m_firstTimer->isActive() || m_index <= 0 || m_index > m_list.size()) return;
  --m_index;
  showEntry();
}

void BatchPathDlg::slotNextDirBtnClicked() {
  if (m_firstTimer->isActive() || m_index + 1 >= m_list.size()) return;
  ++m_index;
  showEntry();
}

void BatchPathDlg::slotOpenDirBtnClicked() {
  if (m_firstTimer->isActive() || !validIndex()) return;
  openInExplorer(m_list.at(m_index).filePath);
}

bool BatchPathDlg::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void BatchPathDlg::present() {
  setModal(false);
  setWindowModality(Qt::NonModal);
  show();
  raise();
  activateWindow();
}

void BatchPathDlg::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void BatchPathDlg::closeEvent(QCloseEvent *event) {
  m_list.clear();
  m_image->setPixmap(QPixmap());
  event->accept();  // hidden by close(), which also ends exec()
}
