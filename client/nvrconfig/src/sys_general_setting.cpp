#include "sys_general_setting.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

#include <tinyxml.h>

#include <cstring>
#include <initializer_list>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "sys_page_host.h"
#include "sys_xml.h"

QSysCnfGeneralSetting::QSysCnfGeneralSetting(int pageNumber, QWidget* parent, NvrSysPageHost* host)
    : QWidget(parent), m_pageNumber(pageNumber), m_host(host) {
  setupUi();
  m_cbxTransparency->addItem(tr("Opaque"));
  m_cbxTransparency->addItem(tr("Translucent"));
  m_cbxTransparency->addItem(tr("Transparent"));
  m_lineEditDeviceID->setText(QStringLiteral("0"));
  m_lineEditDeviceID->setEnabled(false);
  fillFirstResolutions();
  m_cbxBootWizard->addItem(tr("Disable"));
  m_cbxBootWizard->addItem(tr("Enable"));
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onSaveBtnClicked()));
  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { nvrShowHint(m_host, tr("Hint"), text); });
  m_guard->addSaveControl(m_btnSave);
  m_guard->io().setPresenter(this, NvrPageGuard::saveReasons());
}

QSysCnfGeneralSetting::~QSysCnfGeneralSetting() = default;

void QSysCnfGeneralSetting::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfGeneralSetting"));
  resize(532, 317);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setVerticalSpacing(12);
  gridLayout->setContentsMargins(20, 20, 20, 20);
  auto label = [this](const char* name, const char* text, int row) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setText(tr(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(l, row, 1);
    return l;
  };
  auto combo = [this](const char* name, int row) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    gridLayout->addWidget(c, row, 3);
    return c;
  };
  m_labelTransparency = label("m_labelTransparency", QT_TR_NOOP("Transparency"), 0);
  m_cbxTransparency = combo("m_cbxTransparency", 0);
  m_cbxTransparency->setDuplicatesEnabled(false);
  m_labelDeviceID = label("m_labelDeviceID", QT_TR_NOOP("Device ID"), 1);
  m_lineEditDeviceID = new QLineEdit(this);
  m_lineEditDeviceID->setObjectName(QStringLiteral("m_lineEditDeviceID"));
  m_lineEditDeviceID->setEnabled(false);
  m_lineEditDeviceID->setText(QStringLiteral("0"));
  gridLayout->addWidget(m_lineEditDeviceID, 1, 3);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
  m_labelResolution = label("m_labelResolution", QT_TR_NOOP("Resolution"), 2);
  m_cbxResolution = combo("m_cbxResolution", 2);
  m_labelBootWizard = label("m_labelBootWizard", QT_TR_NOOP("Wizard For Startup"), 3);
  m_cbxBootWizard = combo("m_cbxBootWizard", 3);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 4);
  line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 4, 1, 1, 3);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(6);
  const QMargins m = horizontalLayout->contentsMargins();
  horizontalLayout->setContentsMargins(m.left(), 0, 0, m.bottom());
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_btnSave = new QPushButton(this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  m_btnSave->setText(tr("Apply"));
  horizontalLayout->addWidget(m_btnSave);
  gridLayout->addLayout(horizontalLayout, 5, 1, 1, 3);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 3);
  setTabOrder(m_cbxTransparency, m_lineEditDeviceID);
  setTabOrder(m_lineEditDeviceID, m_cbxResolution);
  setTabOrder(m_cbxResolution, m_cbxBootWizard);
  setWindowTitle(tr("QSysCnfGeneralSetting"));
}

void QSysCnfGeneralSetting::fillFirstResolutions() {
  m_cbxResolution->clear();
  for (const char* r : {"1024*768", "1280*800", "1280*1024", "1366*768", "1440*900", "1920*1080", "3840*2160"})
    m_cbxResolution->addItem(QString::fromLatin1(r));
}

void QSysCnfGeneralSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 2500) parseGeneralConfig(xml);
}


void QSysCnfGeneralSetting::resetForDevice() {
  m_guard->reset();
  m_language.clear();
  m_resolution.clear();
  m_cbxTransparency->setCurrentIndex(0);
  m_lineEditDeviceID->setText(QStringLiteral("0"));
  // The resolutions offered are the next NVR's: until its answer brings its
  // list, the page's first ones, not the list of the NVR left.
  fillFirstResolutions();
  m_cbxResolution->setCurrentIndex(-1);
  m_cbxBootWizard->setCurrentIndex(0);
}

void QSysCnfGeneralSetting::parseGeneralConfig(const char* xml) {
  if (!m_host || !m_host->nvrDevice()) return;
  nvrxml::Answer answer(xml);
  TiXmlElement* root = answer.element();
  // Only a whole answer is the NVR's settings: a Save of a half-read one
  // would write the rest as defaults.
  // A transparency or wizard switch the page does not offer ("9", "yes")
  // is no "Transparent" or "Disable": shown as one, Apply would write that
  // back as the NVR's. An empty one reads as before.
  auto offered = [](const char* value, std::initializer_list<const char*> values) {
    if (!value || !*value) return true;
    for (const char* v : values)
      if (std::strcmp(value, v) == 0) return true;
    return false;
  };
  if (!answer.ok() || nvrxml::hasChildNodes(root) || !offered(root->Attribute("Transparency"), {"0", "1", "2"}) ||
      !offered(root->Attribute("GuideEnable"), {"0", "1"})) {
    m_guard->markUnread();
    return;
  }
  const char* resolution = root->Attribute("Resolution");
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    const QByteArray value = a->Value();
    if (std::strcmp(name, "Language") == 0) {
      // A language longer than the NVR's 15-byte field is no value of its
      // own: the stored one is kept rather than a cut one sent back.
      if (value.size() <= 15) m_language = value;
    } else if (std::strcmp(name, "Transparency") == 0) {
      m_cbxTransparency->setCurrentIndex(value == "0" ? 0 : value == "1" ? 1 : 2);
    } else if (std::strcmp(name, "DevID") == 0) {
      m_lineEditDeviceID->setText(QString::fromUtf8(value));
    } else if (std::strcmp(name, "Resolution") == 0) {
      m_resolution = QString::fromUtf8(value);
      const int i = m_cbxResolution->findText(m_resolution, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (i >= 0) m_cbxResolution->setCurrentIndex(i);
    } else if (std::strcmp(name, "GuideEnable") == 0) {
      m_cbxBootWizard->setCurrentIndex(value == "1" ? 1 : 0);
    } else if (std::strcmp(name, "ResolutionList") == 0) {
      fillResolutionList(value.constData());
      const int i = m_cbxResolution->findText(m_resolution, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (i >= 0) m_cbxResolution->setCurrentIndex(i);
    }
  }
  // A resolution the NVR names but does not list is still its resolution:
  // shown as an entry of its own, so that Apply writes it back rather than
  // whichever entry happened to be selected (the list's first, or none).
  if (resolution && *resolution) {
    const QString own = QString::fromUtf8(resolution);
    int i = m_cbxResolution->findText(own, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
      m_cbxResolution->addItem(own);
      i = m_cbxResolution->count() - 1;
    }
    m_cbxResolution->setCurrentIndex(i);
  }
  m_guard->markRead();
}

void QSysCnfGeneralSetting::fillResolutionList(const char* list) {
  m_cbxResolution->clear();
  QString text = QString::fromUtf8(list ? list : "");
  while (!text.isEmpty()) {
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0) break;
    m_cbxResolution->addItem(text.left(comma));
    text.remove(0, comma + 1);
  }
}

QByteArray QSysCnfGeneralSetting::requestText() const {
  const int t = m_cbxTransparency->currentIndex();
  const QByteArray transparency = t == 0 ? "0" : t == 1 ? "1" : "2";
  const QByteArray guide = m_cbxBootWizard->currentIndex() != 0 ? "1" : "0";
  // The values come from the NVR's answer: escaped, so that no answer text
  // can change the request's XML.
  return QByteArray("<GeneralConfig\r\n") + nvrxml::attr("Language", m_language) + "\r\n" +
         nvrxml::attr("Transparency", transparency) + "\r\n" +
         nvrxml::attr("DevID", m_lineEditDeviceID->text().toUtf8()) + "\r\n" +
         nvrxml::attr("Resolution", m_cbxResolution->currentText().toUtf8()) + "\r\n" +
         nvrxml::attr("GuideEnable", guide) + "\n/>";
}

void QSysCnfGeneralSetting::onSaveBtnClicked() {
  if (!nvrLoggedIn(m_host)) {
    nvrShowHint(m_host, tr("Hint"), tr("Please Login Device First!"));
    return;
  }
  if (!m_guard->mayApply()) return;
  // The NVR's answer to it comes back through the exchange (showSaveMessage).
  if (m_guard->io().saveSet(m_host->nvrDevice(), 2520, -1, requestText(),
                            {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) == 0)
    m_guard->updateControls();
}

void QSysCnfGeneralSetting::showSaveMessage(const QString& title, const QString& text) {
  nvrShowHint(m_host, title, text);
}

void QSysCnfGeneralSetting::saveReported(int, bool) { m_guard->updateControls(); }
