#include "upgrade/purchase_guidance_dlg.h"

#include <algorithm>
#include <limits>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "function/kalmora_client_function.h"
#include "login/qr_code_widget.h"
#include "upgrade/first_show.h"

namespace {
constexpr int kAlreadyPurchased = 30600406;

QHBoxLayout* centred(QWidget* w) {
  auto* h = new QHBoxLayout();
  h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  h->addWidget(w);
  h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  return h;
}
}  // namespace

// The client core asks the cloud for purchase links one at a time, in the
// order they were requested, and answers every request once; its answers do
// not say for which device. So the n-th answer is the one to the n-th
// request: the ledger (one per core, its child, so the count starts with the
// core) numbers both and hands an answer only to the dialog whose latest
// request it answers. An answer to a dialog that was closed, or to a try the
// dialog has since repeated, goes nowhere.
class PurchaseAnswerLedger : public QObject {
 public:
  static PurchaseAnswerLedger* of(KalmoraClientFunction* core) {
    // Found by its name among the core's children (only this file names an
    // object so).
    QObject* known = core->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    return known ? static_cast<PurchaseAnswerLedger*>(known) : new PurchaseAnswerLedger(core);
  }

  // Asks for the device's link on behalf of dlg; the request's number.
  quint64 ask(PurchaseGuidanceDlg* dlg, const QString& devSn) {
    const quint64 ticket = ++m_asked;
    m_waiting.insert(ticket, dlg);
    m_core->requestPurchaseQRCode(devSn);
    return ticket;
  }

 private:
  static constexpr const char* kName = "PurchaseAnswerLedger";

  explicit PurchaseAnswerLedger(KalmoraClientFunction* core) : QObject(core), m_core(core) {
    setObjectName(QLatin1String(kName));
    connect(core, &KalmoraClientFunction::signalGetPurchaseGuidanceQRCodeResult, this,
            [this](int code, QString msg, QString link, int effectiveDuration) {
              const quint64 ticket = ++m_answered;
              const QPointer<PurchaseGuidanceDlg> dlg = m_waiting.take(ticket);
              if (dlg) dlg->takeAnswer(ticket, code, msg, link, effectiveDuration);
            });
  }

  KalmoraClientFunction* m_core;
  quint64 m_asked = 0;
  quint64 m_answered = 0;
  // Requests not answered yet (one answer comes for each).
  QHash<quint64, QPointer<PurchaseGuidanceDlg>> m_waiting;
};

PurchaseGuidanceDlg::PurchaseGuidanceDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PurchaseGuidanceDlg"));
  resize(428, 394);
  setWindowTitle(tr("PurchaseGuidanceDlg"));
  auto* v = new QVBoxLayout(this);
  v->setSpacing(15);
  v->setContentsMargins(0, 0, 0, 15);
  topWt = new QWidget(this);
  topWt->setObjectName(QStringLiteral("topWt"));
  topWt->setAttribute(Qt::WA_StyledBackground, true);
  auto* top = new QVBoxLayout(topWt);
  top->setSpacing(15);
  top->setContentsMargins(9, 9, 9, 20);
  auto* closeRow = new QHBoxLayout();
  closeRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btnClose = new QPushButton(topWt);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setFixedSize(20, 20);
  closeRow->addWidget(btnClose);
  top->addLayout(closeRow);
  titleLabel = new QLabel(tr("Scan WeChat QR Code - Purchase Package"), topWt);
  titleLabel->setObjectName(QStringLiteral("titleLabel"));
  titleLabel->setAlignment(Qt::AlignCenter);
  titleLabel->setWordWrap(true);
  top->addWidget(titleLabel);
  qrCodeWt = new QWidget(topWt);
  qrCodeWt->setObjectName(QStringLiteral("qrCodeWt"));
  qrCodeWt->setAttribute(Qt::WA_StyledBackground, true);
  auto* inner = new QVBoxLayout(qrCodeWt);
  inner->setSpacing(15);
  inner->setContentsMargins(0, 15, 0, 15);
  widget = new QRCodeWidget(qrCodeWt);
  widget->setObjectName(QStringLiteral("widget"));
  inner->addLayout(centred(widget));
  inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  devNameLb = new QLabel(qrCodeWt);
  devNameLb->setObjectName(QStringLiteral("devNameLb"));
  devNameLb->setAlignment(Qt::AlignCenter);
  devSNLb = new QLabel(qrCodeWt);
  devSNLb->setObjectName(QStringLiteral("devSNLb"));
  devSNLb->setAlignment(Qt::AlignCenter);
  inner->addWidget(devNameLb);
  inner->addWidget(devSNLb);
  top->addLayout(centred(qrCodeWt));
  v->addWidget(topWt, 10);
  okBtn = new QPushButton(tr("OK"), this);
  okBtn->setObjectName(QStringLiteral("okBtn"));
  v->addLayout(centred(okBtn));
  errorHintLb = new QLabel(this);
  errorHintLb->setObjectName(QStringLiteral("errorHintLb"));
  errorHintLb->setAlignment(Qt::AlignCenter);
  errorHintLb->setWordWrap(false);
  v->addWidget(errorHintLb);
  // The cloud's message and the device's name and serial are shown as they
  // stand, never read as markup (pictures, links).
  for (QLabel* l : {errorHintLb, devNameLb, devSNLb}) l->setTextFormat(Qt::PlainText);

  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setButtonStyleSheet(btnClose, 1, QStringLiteral("mw_close.png"), QStringLiteral("mw_closA.png"), QString(),
                      QStringLiteral("mw_closeA.png"), QString());
  setStyleSheet(QStringLiteral("QDialog#PurchaseGuidanceDlg{background-color: white;}"));
  titleLabel->setStyleSheet(QStringLiteral("color: white;font-size:15px;font-weight:bold;"));
  qrCodeWt->setStyleSheet(QStringLiteral("background-color: white;"));
  topWt->setStyleSheet(QStringLiteral("QWidget#topWt{background-color: rgb(29,168,56);}"));
  errorHintLb->setStyleSheet(QStringLiteral("padding-left: 10px; padding-right: 10px;"));
  QPalette p = errorHintLb->palette();
  p.setColor(QPalette::All, QPalette::WindowText, Qt::red);
  errorHintLb->setPalette(p);
  okBtn->setStyleSheet(QStringLiteral(
      "QPushButton{background-color: rgb(29,168,56);color: white;padding: 5px;border-radius: 15px;font-size:15px;"
      "font-weight:bold;}QPushButton:hover{background-color: rgb(29,128,56);}"));

  connect(btnClose, &QPushButton::clicked, this, &PurchaseGuidanceDlg::slotCloseBtnClicked);
  connect(okBtn, &QPushButton::clicked, this, &PurchaseGuidanceDlg::slotOKBtnClicked);
  connect(widget, &QRCodeWidget::signalQRCodeTimeout, this, &PurchaseGuidanceDlg::slotQRCodeTimeout);
}

void PurchaseGuidanceDlg::setDeviceInfo(const QString& devName, const QString& devSN, const QString& devId) {
  m_devName = devName;
  m_devSN = devSN;
  m_devId = devId;
  m_retry = false;
  errorHintLb->clear();
  devSNLb->setText(tr("device SN:%1").arg(devSN));
  devNameLb->setText(tr("device name:%1").arg(devName));
  if (g_clientFunction) {
    m_ticket = PurchaseAnswerLedger::of(g_clientFunction)->ask(this, devSN);
    widget->setStatus(1);
  }
}

void PurchaseGuidanceDlg::takeAnswer(quint64 ticket, int code, const QString& msg, const QString& link,
                                     int effectiveDuration) {
  if (ticket != m_ticket) return;  // the answer to an earlier try
  slotGetPurchaseGuidanceQRCodeResult(code, msg, link, effectiveDuration);
}

void PurchaseGuidanceDlg::slotGetPurchaseGuidanceQRCodeResult(int code, QString msg, QString link,
                                                              int effectiveDuration) {
  if (widget->status() != 1) return;
  if (!link.isEmpty()) {
    m_retry = false;
    widget->setQRCodeText(link);
    // Minutes from the cloud, held to what a timer can count (about 24 days):
    // a product past it would wrap into a code expired at once.
    widget->setValidTime(static_cast<int>(
        std::min<qint64>(std::max<qint64>(effectiveDuration, 0) * 60000, std::numeric_limits<int>::max())));
    widget->setStatus(2);
    okBtn->setText(tr("OK"));
    return;
  }
  errorHintLb->setText(msg);
  if (code == kAlreadyPurchased) {
    emit ModuleSignalCtrl::getInstance()->signalDevice4GPurchased(m_devSN, m_devId);
    return;
  }
  widget->setStatus(6);
  m_retry = true;
  okBtn->setText(tr("Retry"));
}

void PurchaseGuidanceDlg::slotQRCodeTimeout() {
  m_retry = true;
  okBtn->setText(tr("Retry"));
}

void PurchaseGuidanceDlg::slotOKBtnClicked() {
  if (m_retry)
    setDeviceInfo(m_devName, m_devSN, m_devId);
  else
    slotCloseBtnClicked();
}

void PurchaseGuidanceDlg::slotCloseBtnClicked() {
  if (!m_retry) emit ModuleSignalCtrl::getInstance()->signalDevice4GPurchased(m_devSN, m_devId);
  accept();
}

void PurchaseGuidanceDlg::showEvent(QShowEvent* event) {
  if (m_firstShow) {
    m_firstShow = false;
    placeOnFirstShow(this, [this](const QRect& screen) {
      const int w = screen.width() / 7;
      const int side = w / 2;
      widget->setFixedSize(side, side);
      okBtn->setFixedSize(side, 30);
      const int inner = side + devNameLb->sizeHint().height() + devSNLb->sizeHint().height() + 60;
      qrCodeWt->setFixedHeight(inner);
      const QFontMetrics fm(titleLabel->font());
      const int titleHeight = fm.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, titleLabel->text()).height();
      const int topHeight = inner + btnClose->height() + titleHeight + 60;
      topWt->setFixedHeight(topHeight);
      return QSize(w, topHeight + okBtn->height() + errorHintLb->sizeHint().height() + 45);
    });
  }
  QDialog::showEvent(event);
}
