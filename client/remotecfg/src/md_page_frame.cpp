/*
 * Implements the services that the media pages build on: writing SET texts, sending requests,
 * tracking a due answer, keeping the capability record, and making controls and result boxes.
 * Requests go out with the device and channel held by the base class. Result texts are looked up
 * first in the context of the derived page and then in that of the frame, and every box passes
 * through showMessage, where a sink can take its place.
 */
#include "md_page_frame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/globals.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"

namespace {
// One sink serves all pages; it starts out empty, and showMessage then uses the normal box.
MD_MediaPage::MessageSink& sink() {
  static MD_MediaPage::MessageSink s;
  return s;
}

// The result box texts, translated in the page's own context where it has a
// translation, else in the frame's.
const char* const kError = QT_TRANSLATE_NOOP("MD_MediaPage", "Error");
const char* const kFailure = QT_TRANSLATE_NOOP("MD_MediaPage", "Configuration failure");
const char* const kSuccess = QT_TRANSLATE_NOOP("MD_MediaPage", "Success");
const char* const kSuccessText = QT_TRANSLATE_NOOP("MD_MediaPage", "Configuration success");
const char* const kSuccesse = QT_TRANSLATE_NOOP("MD_MediaPage", "Successe");
const char* const kSuccesseText = QT_TRANSLATE_NOOP("MD_MediaPage", "Configuration successe");
const char* const kFailed = QT_TRANSLATE_NOOP("MD_MediaPage", "Configuration failed");
const char* const kSuccessful = QT_TRANSLATE_NOOP("MD_MediaPage", "Configuration successful");
}  // namespace

// ---------------------------------------------------------------------------

void MdXmlText::newLine() {
  if (!m_text.isEmpty()) m_text += QLatin1Char('\n');
}

MdXmlText& MdXmlText::line(const QString& raw) {
  newLine();
  m_text += raw;
  return *this;
}

// Leaves the tag unfinished: attributes come next and close() ends it, since a line() in between
// would land inside the tag.
MdXmlText& MdXmlText::open(const char* name) {
  newLine();
  m_text += QLatin1Char('<') + QLatin1String(name);
  return *this;
}

MdXmlText& MdXmlText::attr(const char* name, const QString& value) {
  newLine();
  m_text += QLatin1String(name) + QLatin1String("=\"") + escape(value) + QLatin1Char('"');
  return *this;
}

MdXmlText& MdXmlText::attr(const char* name, int value) { return attr(name, QString::number(value)); }

MdXmlText& MdXmlText::close() {
  m_text += QLatin1String(" />");
  return *this;
}

// A single quote stays as it is, which is enough because attr puts its values in double quotes.
QString MdXmlText::escape(const QString& value) { return value.toHtmlEscaped(); }

// ---------------------------------------------------------------------------

MD_MediaPage::MD_MediaPage(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

MD_MediaPage::~MD_MediaPage() = default;

void MD_MediaPage::setMessageSink(MessageSink s) { sink() = std::move(s); }

QString MD_MediaPage::buttonPicture() { return g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/mw_button"); }

QString MD_MediaPage::comboText(const char* text) { return QCoreApplication::translate("QWidget", text); }

bool MD_MediaPage::direct3dPreviews() { return direct3DViews(); }

int MD_MediaPage::sendGet(int code) { return readSettings(code); }

// The text travels as a C string: a null array goes out as an empty string, and a zero byte would
// end the text early.
int MD_MediaPage::sendCommand(int code, const QByteArray& text, int arg) {
  return RemoteCfgRequest::getInstance()->sendCommand(m_device, code, arg, text.constData(), m_channel);
}

// Unlike in sendCommand, a null array is passed on as a null pointer, while an empty array that is
// not null still goes out as an empty string.
int MD_MediaPage::sendIotCommand(int code, const QByteArray& data, int arg) {
  return RemoteCfgRequest::getInstance()->sendIotCommand(m_device, code, arg, data.isNull() ? nullptr : data.constData(),
                                                         m_channel);
}

int MD_MediaPage::requestMediaConfig() {
  const int ret = sendGet(500);
  // A failed request leaves the flag as it was, so an answer still due from an earlier request is
  // not lost.
  if (ret == 0) m_answerPending = true;
  return ret;
}

// The flag does not count: two requests accepted before an answer arrives allow one answer.
bool MD_MediaPage::takeAnswer() {
  const bool due = m_answerPending;
  m_answerPending = false;
  return due;
}

// A later record is assigned into the existing object, so pointers from capabilityCopy() stay
// valid and see the new values. The previews stop after the copy has changed.
int MD_MediaPage::keepCapability(DeviceCapability* cap) {
  if (!cap) return -1;
  if (!m_capability)
    m_capability = std::make_unique<DeviceCapability>(*cap);
  else
    *m_capability = *cap;
  stopPreview();
  return 0;
}

bool MD_MediaPage::beginBuild() {
  if (m_built) return false;
  m_built = true;
  return true;
}

PushButton* MD_MediaPage::addButtonRow(QVBoxLayout* column, QWidget* group, const QString& text) {
  auto* bar = new QWidget(this);
  bar->setFixedSize(200, 50);
  auto* row = new QHBoxLayout(bar);
  PushButton* b = makeButton(text);
  row->addWidget(b);
  row->addStretch(16);
  column->addWidget(group);
  column->addWidget(bar);
  column->addStretch();
  // makeButton gave the button its default 75 x 23; the common size replaces it here without
  // waiting for a resize.
  setButtonFixedSize(b);
  return b;
}

PushButton* MD_MediaPage::makeButton(const QString& text, int width, int height, bool resizable) {
  auto* b = new PushButton(this);
  b->setText(text);
  b->setImageName(buttonPicture());
  fitButtonSize(b, width, height);
  // resizeEvent follows these plain pointers, so a resizable button must live as long as the page.
  if (resizable) m_resizableButtons.push_back(b);
  return b;
}

QGroupBox* MD_MediaPage::makeGroup(const QString& title) {
  auto* g = new QGroupBox(title, this);
  g->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
  return g;
}

QGroupBox* MD_MediaPage::makeBorderlessGroup() {
  auto* g = new QGroupBox(this);
  g->setStyleSheet(QStringLiteral("QGroupBox {border:none;}"));
  return g;
}

QComboBox* MD_MediaPage::makeCombo(std::initializer_list<const char*> items) {
  auto* box = new QComboBox(this);
  for (const char* t : items) box->addItem(comboText(t));
  return box;
}

void MD_MediaPage::showResult(int result, ResultStyle style) {
  const char* const cls = metaObject()->className();
  // metaObject() is virtual, so the lookup starts in the derived page's context. A result equal to
  // the source text counts as untranslated, and the frame's context is tried next.
  auto text = [cls](const char* source) {
    const QString own = QCoreApplication::translate(cls, source);
    return own != QLatin1String(source) ? own : QCoreApplication::translate("MD_MediaPage", source);
  };
  const bool failed = result < 0;
  switch (style) {
    case ResultStyle::Capture:
      failed ? showMessage(text(kError), text(kFailure)) : showMessage(text(kSuccess), text(kSuccessText));
      break;
    case ResultStyle::Common:
      failed ? showMessage(text(kError), text(kFailure)) : showMessage(text(kSuccesse), text(kSuccesseText));
      break;
    case ResultStyle::FailureOnly:
      if (failed) showMessage(text(kError), text(kFailure));
      break;
    case ResultStyle::Storage:
      failed ? showMessage(text(kError), text(kFailed)) : showMessage(QString(), text(kSuccessful));
      break;
  }
}

// Gives the texts that showResult displays, in the order failure title, failure text, success
// title, success text. A change to a style's wording has to be made in both methods.
RemoteCfg_Widget::SaveTexts MD_MediaPage::saveTexts(ResultStyle style) const {
  const char* const cls = metaObject()->className();
  auto text = [cls](const char* source) {
    const QString own = QCoreApplication::translate(cls, source);
    return own != QLatin1String(source) ? own : QCoreApplication::translate("MD_MediaPage", source);
  };
  switch (style) {
    case ResultStyle::Capture: return {text(kError), text(kFailure), text(kSuccess), text(kSuccessText)};
    case ResultStyle::Common: return {text(kError), text(kFailure), text(kSuccesse), text(kSuccesseText)};
    case ResultStyle::FailureOnly: return {text(kError), text(kFailure), QString(), QString()};
    case ResultStyle::Storage: return {text(kError), text(kFailed), QString(), text(kSuccessful)};
  }
  // Reached for a value outside the enumeration.
  return {};
}

void MD_MediaPage::showMessage(const QString& title, const QString& text) {
  if (sink())
    sink()(this, title, text);
  else
    notify(this, title, text);
}

void MD_MediaPage::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  for (PushButton* b : m_resizableButtons) setButtonFixedSize(b);
}
