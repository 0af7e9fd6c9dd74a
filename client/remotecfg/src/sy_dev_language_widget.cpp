#include "sy_dev_language_widget.h"
#include "sy_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/globals.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"
#include "core/log_categories.h"

namespace {
// Box index i shows kNames[i] and stands for kCodes[i].
const char* const kNames[] = {QT_TRANSLATE_NOOP("QWidget", "Chinese"), QT_TRANSLATE_NOOP("QWidget", "Traditional Chinese"),
                              QT_TRANSLATE_NOOP("QWidget", "EngLish")};
const char* const kCodes[] = {"zh_cn", "zh_tw", "en_us"};
}  // namespace

SY_DevLanguage_Widget::SY_DevLanguage_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

SY_DevLanguage_Widget::~SY_DevLanguage_Widget() = default;

void SY_DevLanguage_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(205);
}

void SY_DevLanguage_Widget::initUI() {
  if (m_built) return;
  m_built = true;
  const sypage::Form form = sypage::beginForm(this, tr("Device language settings"));
  QVBoxLayout* verticalLayout = form.column;
  QGroupBox* group = form.group;
  QGridLayout* gridLayout = form.grid;
  m_cbxLanguage = new QComboBox(this);
  for (const char* n : kNames) m_cbxLanguage->addItem(QCoreApplication::translate("QWidget", n));
  m_cbxLanguage->setFixedWidth(200);
  gridLayout->addWidget(new QLabel(tr("List of languages"), this), 0, 0);
  gridLayout->addWidget(m_cbxLanguage, 0, 1);
  gridLayout->setColumnStretch(3, 1);

  m_btnSave = sypage::addSaveRow(this, verticalLayout, group, tr("Save"), false);
  connect(m_btnSave, &QPushButton::clicked, this, &SY_DevLanguage_Widget::onLanguageSetBtnClicked);
}

void SY_DevLanguage_Widget::onRefreshUI(const QString& xml, int code) {
  initUI();
  QDomDocument doc;
  if (!doc.setContent(xml)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("MiscConfig") || code != 205 || !root.hasAttribute("Language")) return;
  const QString language = root.attribute("Language");
  for (int i = 0; i < 3; ++i)
    if (language == QLatin1String(kCodes[i])) m_cbxLanguage->setCurrentIndex(i);
}

void SY_DevLanguage_Widget::onLanguageSetBtnClicked() {
  if (!m_built) return;
  qCDebug(lcRemoteCfg) << "LanguageSet onSaveBtnClicked 0000";
  const int index = m_cbxLanguage->currentIndex();
  if (index < 0 || index > 2) return;
  const QString text = QStringLiteral("<MiscConfig\r\nLanguage=\"") + QLatin1String(kCodes[index]) + "\"\r\n/>";
  // The device's answer to the SET decides what is reported.
  m_io.saveSet(m_device, 227, m_channel, text.toUtf8(), {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}

void SY_DevLanguage_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}
