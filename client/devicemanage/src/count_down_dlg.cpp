#include "devicemanage/count_down_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "dialog_look.h"

using namespace devmanage;

CCountDownDlg::CCountDownDlg(QWidget* parent) : DropShadowWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("CCountDownDlg"));
  resize(520, 186);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setGeometry(500, 0, 20, 21);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  m_lblTextInfo->setGeometry(30, 50, 471, 41);
  setWindowTitle(tr("CCountDownDlg"));
  m_timeCount = 10;
  m_timer = new QTimer(this);
  skinCloseButton(m_btnClose, QStringLiteral("mw_closA.png"));
  connect(m_btnClose, &QPushButton::clicked, this, &CCountDownDlg::onbtnCloseclicked);
  connect(m_timer, &QTimer::timeout, this, &CCountDownDlg::OnTimeCountTimer);
  m_timer->start(1000);
}

CCountDownDlg::~CCountDownDlg() = default;

void CCountDownDlg::setTickInterval(int ms) {
  m_timeCount = 10;
  m_timer->start(ms);
}

void CCountDownDlg::OnTimeCountTimer() {
  --m_timeCount;
  m_lblTextInfo->setText(tr("Searching devices, please wait.....") + QString::number(m_timeCount));
  if (m_timeCount <= 0) {
    m_timer->stop();
    accept();
  }
}

void CCountDownDlg::onbtnCloseclicked() {
  close();
  reject();
}

void CCountDownDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintDialogBody(this, 0, false);
}
