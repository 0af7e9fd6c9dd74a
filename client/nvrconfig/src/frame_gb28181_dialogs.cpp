// The GB28181 SIP ID dialogs of the NVR's GB28181 page.
#include "nvrconfig/frame_gb28181_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include "core/screen_utils.h"
#include "ui_frame_gb28181_chn_dlg.h"
#include "ui_frame_gb28181_input_dlg.h"

namespace {

// The set-up shared by the twins, after the form is built.
template <class Form>
void finishForm(QDialog* dlg, Form* ui, QLabel* nameLabel, QLineEdit* edit) {
  setButtonStyleSheet(ui->m_btnClose, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  QPalette pal = ui->m_lblTextTitle->palette();
  pal.setColor(QPalette::All, QPalette::WindowText, Qt::white);
  ui->m_lblTextTitle->setPalette(pal);
  ui->m_lblTextTitle->setAlignment(Qt::AlignCenter);
  nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The same length the OK handlers demand. The limit also holds for text set by code, so a stored
  // ID of 24 characters would show its first 20.
  edit->setMaxLength(20);
  (void)dlg;
}

// Stretches the title picture over the full width and the top 27 pixels. A skin picture that
// cannot be loaded leaves the area as the base class painted it.
void paintTitle(QWidget* w) {
  QPainter painter(w);
  if (!painter.isActive()) return;
  const QPixmap bar(skinFolderPrefix(SKIN_MAINWINDOW) + QStringLiteral("af_title.png"));
  if (!bar.isNull()) painter.drawPixmap(QRectF(0, 0, w->width(), 27), bar, QRectF(bar.rect()));
}

// The form's positions, kept when the dialog is wider or higher than the
// form: the controls stay centred on the same lines.
template <class Form>
void placeControls(QWidget* w, Form* ui, QLabel* nameLabel, QLineEdit* edit) {
  // Half of what the dialog has beyond the 400 by 300 form. At 500 by 360, dx is 50 and dy is 30,
  // so the edit moves from (180, 100) to (230, 130). A dialog smaller than the form gives negative
  // offsets, which move the controls left and up.
  const int dx = (w->width() - 400) / 2;
  const int dy = (w->height() - 300) / 2;
  nameLabel->setGeometry(20 + dx, 100 + dy, 151, 20);
  edit->setGeometry(180 + dx, 100 + dy, 181, 20);
  ui->m_OKBtn->setGeometry(80 + dx, 240 + dy, 75, 23);
  ui->m_CancelBtn->setGeometry(254 + dx, 242 + dy, 71, 21);
  ui->m_lblTextInfo->setGeometry(80 + dx, 200 + dy, 191, 16);
  // The button follows the right edge and not the centre: at a width of 400 it starts at 360 and
  // leaves 9 pixels free. It and the title ignore dy because the title bar stays at the top
  // whatever the height.
  ui->m_btnClose->setGeometry(w->width() - 40, 0, 31, 23);
  ui->m_lblTextTitle->setGeometry(60 + dx, 0, 271, 21);
}

}  // namespace

// ---- video channel ----

GB28181EditVideoChnDlg::GB28181EditVideoChnDlg(QWidget* page)
    : DropShadowWidget(page), m_ui(new Ui::GB28181EditVideoChnDlg) {
  m_ui->setupUi(this);
  // Null when the widget is of another class. OK then checks the length and closes without storing
  // anything.
  m_page = dynamic_cast<GB28181SipIDPage*>(page);
  finishForm(this, m_ui.get(), m_ui->m_lblVideoChnSipID, m_ui->m_lineEditVideoChnSipID);
  connect(m_ui->m_btnClose, &QPushButton::clicked, this, &GB28181EditVideoChnDlg::onbtnCloseclicked);
  connect(m_ui->m_OKBtn, &QPushButton::clicked, this, &GB28181EditVideoChnDlg::onbtnOkClicked);
  connect(m_ui->m_CancelBtn, &QPushButton::clicked, this, &GB28181EditVideoChnDlg::onbtnCancleClicked);
}

GB28181EditVideoChnDlg::~GB28181EditVideoChnDlg() = default;

QLineEdit* GB28181EditVideoChnDlg::sipIdEdit() const { return m_ui->m_lineEditVideoChnSipID; }
QLabel* GB28181EditVideoChnDlg::messageLabel() const { return m_ui->m_lblTextInfo; }
QLabel* GB28181EditVideoChnDlg::titleLabel() const { return m_ui->m_lblTextTitle; }
QPushButton* GB28181EditVideoChnDlg::okButton() const { return m_ui->m_OKBtn; }
QPushButton* GB28181EditVideoChnDlg::cancelButton() const { return m_ui->m_CancelBtn; }
QPushButton* GB28181EditVideoChnDlg::closeButton() const { return m_ui->m_btnClose; }

// Loads the dialog for one table row. A null entry returns early, so the text, row and number of
// the previous call stay in force.
void GB28181EditVideoChnDlg::setSipIDInfo(const GB28181SipIDEntry* entry, int row, int number) {
  if (!entry) return;
  // The title shows the entry's own number, while the number argument is only kept and handed back
  // to the page on OK.
  m_ui->m_lblTextTitle->setText(tr("Video channel SIP ID") + tr("-Channel") + QString::number(entry->number));
  // The length is capped at 32 bytes, so an ID without a terminator among them is not read any
  // further.
  m_ui->m_lineEditVideoChnSipID->setText(QString::fromUtf8(entry->sipId, static_cast<int>(strnlen(entry->sipId, 32))));
  m_row = row;
  m_number = number;
}

void GB28181EditVideoChnDlg::layoutControls() {
  placeControls(this, m_ui.get(), m_ui->m_lblVideoChnSipID, m_ui->m_lineEditVideoChnSipID);
}

void GB28181EditVideoChnDlg::onbtnOkClicked() {
  const QString text = m_ui->m_lineEditVideoChnSipID->text();
  // The length is checked before the page is asked. With 19 characters the message appears and the
  // dialog stays open with the text as typed.
  if (text.size() != 20) {
    m_ui->m_lblTextInfo->setText(tr("Please enter a valid:Video channel SIP ID"));
    return;
  }
  // A return value of 1 counts as the page's refusal and keeps the dialog open; with any other
  // value it closes.
  if (m_page && m_page->updateVideoChnSipID(m_row, m_number, text) == 1) {
    m_ui->m_lblTextInfo->setText(tr("Please enter a valid:Video channel SIP ID"));
    return;
  }
  m_ui->m_lblTextInfo->setText(QString());
  // The dialog ends with reject after a successful OK too, so its result code does not tell OK
  // from Cancel. The page learns of the change through the update call above.
  reject();
}

// The typed text is dropped without telling the page. The message is emptied so that it does not
// show again if the dialog is reopened.
void GB28181EditVideoChnDlg::onbtnCancleClicked() {
  m_ui->m_lblTextInfo->setText(QString());
  reject();
}

void GB28181EditVideoChnDlg::onbtnCloseclicked() { onbtnCancleClicked(); }

void GB28181EditVideoChnDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first; in the other order its painting could cover the title bar.
  DropShadowWidget::paintEvent(event);
  paintTitle(this);
}

// ---- alarm input ----

GB28181EditVideoInputDlg::GB28181EditVideoInputDlg(QWidget* page)
    : DropShadowWidget(page), m_ui(new Ui::GB28181EditVideoInputDlg) {
  m_ui->setupUi(this);
  m_page = dynamic_cast<GB28181SipIDPage*>(page);
  // Needs the widgets that setupUi creates, so it cannot move above that call.
  finishForm(this, m_ui.get(), m_ui->m_lblVideoInputSipID, m_ui->m_lineEditVideoInputSipID);
  connect(m_ui->m_btnClose, &QPushButton::clicked, this, &GB28181EditVideoInputDlg::onbtnCloseclicked);
  connect(m_ui->m_OKBtn, &QPushButton::clicked, this, &GB28181EditVideoInputDlg::onbtnOkClicked);
  connect(m_ui->m_CancelBtn, &QPushButton::clicked, this, &GB28181EditVideoInputDlg::onbtnCancleClicked);
}

GB28181EditVideoInputDlg::~GB28181EditVideoInputDlg() = default;

QLineEdit* GB28181EditVideoInputDlg::sipIdEdit() const { return m_ui->m_lineEditVideoInputSipID; }
QLabel* GB28181EditVideoInputDlg::messageLabel() const { return m_ui->m_lblTextInfo; }
QLabel* GB28181EditVideoInputDlg::titleLabel() const { return m_ui->m_lblTextTitle; }
QPushButton* GB28181EditVideoInputDlg::okButton() const { return m_ui->m_OKBtn; }
QPushButton* GB28181EditVideoInputDlg::cancelButton() const { return m_ui->m_CancelBtn; }
QPushButton* GB28181EditVideoInputDlg::closeButton() const { return m_ui->m_btnClose; }

// The row and number stored here say which entry OK will update, so this has to run before the
// dialog is shown for another input.
void GB28181EditVideoInputDlg::setSipIDInfo(const GB28181SipIDEntry* entry, int row, int number) {
  if (!entry) return;
  m_ui->m_lblTextTitle->setText(tr("Alarm Input SIP ID") + tr("-Input") + QString::number(entry->number));
  m_ui->m_lineEditVideoInputSipID->setText(QString::fromUtf8(entry->sipId, static_cast<int>(strnlen(entry->sipId, 32))));
  m_row = row;
  m_number = number;
}

void GB28181EditVideoInputDlg::layoutControls() {
  placeControls(this, m_ui.get(), m_ui->m_lblVideoInputSipID, m_ui->m_lineEditVideoInputSipID);
}

void GB28181EditVideoInputDlg::onbtnOkClicked() {
  const QString text = m_ui->m_lineEditVideoInputSipID->text();
  if (text.size() != 20) {
    m_ui->m_lblTextInfo->setText(tr("Please enter a valid:Alarm input SIP ID"));
    return;
  }
  // The page gets the row and number from the last setSipIDInfo call together with the new text,
  // and its 1 is shown to the user as an invalid ID.
  if (m_page && m_page->updateVideoInputSipID(m_row, m_number, text) == 1) {
    m_ui->m_lblTextInfo->setText(tr("Please enter a valid:Alarm input SIP ID"));
    return;
  }
  m_ui->m_lblTextInfo->setText(QString());
  reject();
}

void GB28181EditVideoInputDlg::onbtnCancleClicked() {
  m_ui->m_lblTextInfo->setText(QString());
  reject();
}

// The title bar's button shares the Cancel path, so closing there discards the input as well.
void GB28181EditVideoInputDlg::onbtnCloseclicked() { onbtnCancleClicked(); }

void GB28181EditVideoInputDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintTitle(this);
}
