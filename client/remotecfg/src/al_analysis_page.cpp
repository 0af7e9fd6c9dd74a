#include "al_analysis_page.h"
#include "device/remote_cfg_request.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "al_item_widget_factory.h"
#include "core/globals.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

AL_AnalysisPage::AL_AnalysisPage(ORV_DEV_INFO* dev, QWidget* parent, bool withPreview) : RemoteCfg_Widget(dev, parent) {
  if (withPreview) m_timerId = startTimer(40, Qt::CoarseTimer);
}

AL_AnalysisPage::~AL_AnalysisPage() {
  // Pages without a preview have no view to stop (previewPanels finds none playing).
  stopPreview();
  delete m_capability;
  m_capability = nullptr;
}

void AL_AnalysisPage::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  if (m_capability) sendRequests();
}

int AL_AnalysisPage::setDeviceInfo(DeviceCapability* cap) {
  if (!cap) return -1;
  if (!m_capability) m_capability = new DeviceCapability();
  *m_capability = *cap;
  m_capability->entries[0].value = 0;
  m_capability->entries[1].value = 0;
  return 0;
}

void AL_AnalysisPage::ensureUI() {
  if (m_uiBuilt) return;
  initUI();
  m_uiBuilt = true;
}

void AL_AnalysisPage::onRefreshUI() {
  ensureUI();
  showConfig();
}

AL_ItemWidgetFactory* AL_AnalysisPage::makePanel(int kind) {
  auto* panel = new AL_ItemWidgetFactory(kind, this, m_channel);
  panel->setCapability(m_capability);
  panel->setDevModelType(m_devModelType);
  panel->setupItems();
  panel->layoutItems();
  return panel;
}

QHBoxLayout* AL_AnalysisPage::makeButtonRow() {
  const QString picture = g_appDirPath + "/Skin/Default/MainWinodw/" + "mw_button";
  auto button = [&](PushButton*& b, const QString& text, int x, void (AL_AnalysisPage::*slot)()) {
    if (!b) {
      b = new PushButton(this);
      b->setImageName(picture);
      b->setGeometry(x, 500, 75, 23);
      b->setText(text);
      connect(b, &QPushButton::clicked, this, slot);
    }
  };
  button(m_btnSave, tr("Save"), 10, &AL_AnalysisPage::onSaveBtnClicked);
  button(m_btnDefault, tr("Default"), 110, &AL_AnalysisPage::onDefaultBtnClicked);
  auto* row = new QHBoxLayout();
  row->addWidget(m_btnSave);
  row->addWidget(m_btnDefault);
  row->addStretch();
  return row;
}

void AL_AnalysisPage::initUI() {
  if (!m_groupBox) {
    m_groupBox = new QGroupBox(groupTitle(), this);
    m_groupBox->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
  }
  if (!m_panel) m_panel = makePanel(panelKind());
  if (!m_groupBox->layout()) {
    auto* boxLayout = new QHBoxLayout();
    boxLayout->addWidget(m_panel);
    m_groupBox->setLayout(boxLayout);
  }
  QHBoxLayout* buttons = makeButtonRow();
  if (!m_mainLayout) {
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addWidget(m_groupBox);
    m_mainLayout->addLayout(buttons);
    m_mainLayout->addStretch();
  } else {
    delete buttons;
  }
}

QList<AL_ItemWidgetFactory*> AL_AnalysisPage::previewPanels() const {
  QList<AL_ItemWidgetFactory*> panels;
  if (m_panel) panels << m_panel;
  return panels;
}

void AL_AnalysisPage::startPreview() {
  for (AL_ItemWidgetFactory* p : previewPanels()) {
    if (!p || !p->previewView() || !m_device || !m_capability || p->isPreviewPlaying()) continue;
    p->startPreviewPlay(m_device, m_capability, 1);
  }
}

void AL_AnalysisPage::stopPreview() {
  if (!m_device) return;
  for (AL_ItemWidgetFactory* p : previewPanels())
    if (p && p->previewView() && p->isPreviewPlaying()) p->stopPreviewPlay(m_device, 1);
}

RemoteCfg_Widget::SaveTexts AL_AnalysisPage::saveTexts() const {
  return {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")};
}

int AL_AnalysisPage::saveIotDocument(int code, const QByteArray& doc) {
  return m_io.saveWith(code, [&](DeviceRequestGroup& g) {
    g.add([&](DeviceRequest::Done done) {
      const int sent = RemoteCfgRequest::getInstance()->sendIotCommand(m_device, code, 0, doc.constData(), m_channel);
      return DeviceRequest::sentBy(m_device, code, m_channel, sent, std::move(done), PageExchange::isAnswerDocument);
    });
  }, saveTexts());
}

void AL_AnalysisPage::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnDefault);
  setButtonFixedSize(m_btnSave);
}

void AL_AnalysisPage::repaintTick() {
  if (direct3DViews() || !m_capability) return;
  bool repainted = false;
  for (AL_ItemWidgetFactory* p : previewPanels()) {
    if (!p || !p->m_previewView || !p->m_previewView->isPlaying()) continue;
    p->m_previewView->update();
    repainted = true;
  }
  if (repainted) {
    update();
    ++m_timerRepaints;
  }
}

void AL_AnalysisPage::timerEvent(QTimerEvent* e) {
  if (m_timerId && e->timerId() == m_timerId) {
    repaintTick();
    return;
  }
  RemoteCfg_Widget::timerEvent(e);
}
