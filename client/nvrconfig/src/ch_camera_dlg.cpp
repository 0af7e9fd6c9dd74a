#include "ch_camera_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ch_dialog_util.h"

ChannelCameraDlg::ChannelCameraDlg(QWidget* parent, const char* name, QSize size, const Captions& captions,
                                   bool addressRow)
    : DropShadowWidget(parent) {
  setObjectName(QLatin1String(name));
  resize(size);
  setWindowTitle(QLatin1String(name));
  auto* v = new QVBoxLayout(this);
  v->setSpacing(6);
  auto* title = new QHBoxLayout;
  title->setSpacing(6);
  m_lblTextTitle = new QLabel(captions.title, this);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setFixedSize(20, 20);
  title->addStretch();
  title->addWidget(m_lblTextTitle);
  title->addStretch();
  title->addWidget(m_btnClose);
  v->addLayout(title);

  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  grid->setColumnMinimumWidth(0, 100);  // captions at least 100 wide, wider for longer texts
  int r = 0;
  auto row = [this, grid, &r](QLabel*& label, const QString& caption, QLineEdit*& edit) {
    label = new QLabel(caption, this);
    edit = new QLineEdit(this);
    edit->setFixedWidth(200);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    ++r;
  };
  if (addressRow) row(m_lblIPAddr, captions.address, m_IPAddrlineEdit);
  row(m_lblUserName, captions.user, m_UserNamelineEdit);
  row(m_lblPassWd, captions.password, m_PassWdlineEdit);
  m_lblProtocol = new QLabel(captions.protocol, this);
  m_ProtocolCmbBox = new QComboBox(this);
  m_ProtocolCmbBox->setFixedWidth(200);
  grid->addWidget(m_lblProtocol, r, 0);
  grid->addWidget(m_ProtocolCmbBox, r, 1);
  ++r;
  row(m_lblPort, captions.port, m_PortlineEdit);
  row(m_lblMainStreamPath, captions.mainPath, m_mainStreamPathEdit);
  row(m_lblSubStreamPort, captions.subPort, m_subStreamPortEdit);
  row(m_lblSubStreamPath, captions.subPath, m_subStreamPathEdit);
  chui::addCentred(v, grid, 1);
  m_lblTextInfo = chui::addMessageLine(this, v);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  m_OKBtn = new QPushButton(captions.ok, this);
  m_CancelBtn = new QPushButton(captions.cancel, this);
  buttons->addStretch();
  buttons->addWidget(m_OKBtn);
  buttons->addWidget(m_CancelBtn);
  v->addLayout(buttons);
  v->addStretch();

  chui::styleCloseButton(m_btnClose);
  chui::styleMessageLine(m_lblTextInfo);
  m_PassWdlineEdit->setEchoMode(QLineEdit::Password);
  chui::setLoginTextValidator(m_UserNamelineEdit);
  chui::setLoginTextValidator(m_PassWdlineEdit);
  chui::setPortValidator(m_PortlineEdit);
}

QString ChannelCameraDlg::defaultPort(int protocol) {
  switch (protocol) {
    case 0: return QStringLiteral("8091");
    case 1: return QStringLiteral("80");
    case 2: return QStringLiteral("554");
    default: return QString();
  }
}

void ChannelCameraDlg::setRtspRowsVisible(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(m_lblMainStreamPath), static_cast<QWidget*>(m_mainStreamPathEdit),
                     static_cast<QWidget*>(m_lblSubStreamPort), static_cast<QWidget*>(m_subStreamPortEdit),
                     static_cast<QWidget*>(m_lblSubStreamPath), static_cast<QWidget*>(m_subStreamPathEdit)})
    w->setVisible(visible);
}

void ChannelCameraDlg::fillRtspDefaults() {
  m_subStreamPortEdit->setText(QStringLiteral("554"));
  m_mainStreamPathEdit->setText(QStringLiteral("mpeg4"));
  m_subStreamPathEdit->setText(QStringLiteral("mpeg4cif"));
}

void ChannelCameraDlg::offerRtsp(bool supported) {
  const int at = m_ProtocolCmbBox->findData(2);
  if (supported && at < 0)
    m_ProtocolCmbBox->addItem(QStringLiteral("RTSP"), 2);
  else if (!supported && at >= 0)
    m_ProtocolCmbBox->removeItem(at);
}

void ChannelCameraDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  chui::paintTitleStrip(this);
}

quint64 ChannelCameraDlg::startWait() {
  m_OKBtn->setEnabled(false);
  return ++m_wait;
}

void ChannelCameraDlg::endWait() { m_OKBtn->setEnabled(true); }

void ChannelCameraDlg::forgetWait() {
  ++m_wait;
  m_OKBtn->setEnabled(true);
}
