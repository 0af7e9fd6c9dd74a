#include "an_two_panel_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "al_item_widget_factory.h"
#include "an_common.h"
#include "render/live/overlay_editors.h"

AN_TwoPanelPage::AN_TwoPanelPage(ORV_DEV_INFO* dev, QWidget* parent) : AL_AnalysisPage(dev, parent, true) {}

// The base's end no longer reaches this page's panels.
AN_TwoPanelPage::~AN_TwoPanelPage() { stopPreview(); }

void AN_TwoPanelPage::buildTabs(int regionKind, bool regionTab, int crossKind, bool crossTab) {
  if (!m_groupBox) {
    m_groupBox = new QGroupBox(groupTitle(), this);
    m_groupBox->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
  }
  if (!m_tabWidget) m_tabWidget = new QTabWidget(this);
  if (!m_regionPanel) m_regionPanel = makePanel(regionKind);
  if (!m_crossPanel) m_crossPanel = makePanel(crossKind);
  if (regionTab) m_regionTabIndex = m_tabWidget->insertTab(0, m_regionPanel, tr("Region"));
  if (crossTab) m_crossTabIndex = m_tabWidget->insertTab(1, m_crossPanel, tr("CrossBoundary"));
  // A panel without its tab stays a hidden child of the page (it is still filled).
  for (auto [panel, tab] : {std::make_pair(m_regionPanel, regionTab), std::make_pair(m_crossPanel, crossTab)})
    if (!tab) {
      panel->setParent(this);
      panel->hide();
    }
  m_tabWidget->setCurrentIndex(0);
  connect(m_tabWidget, &QTabWidget::currentChanged, this, &AN_TwoPanelPage::onTabwidget_currentChange);
  auto* boxLayout = new QHBoxLayout(m_groupBox);
  boxLayout->addWidget(m_tabWidget);
  QHBoxLayout* buttons = makeButtonRow();
  if (!m_mainLayout) {
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addWidget(m_groupBox);
    m_mainLayout->addLayout(buttons);
    m_mainLayout->addStretch();
  }
}

QList<AL_ItemWidgetFactory*> AN_TwoPanelPage::previewPanels() const {
  QList<AL_ItemWidgetFactory*> out;
  for (AL_ItemWidgetFactory* p : {m_regionPanel, m_crossPanel})
    if (p) out << p;
  return out;
}

void AN_TwoPanelPage::startPreview() {
  if (!m_tabWidget) return;
  const int t = m_tabWidget->currentIndex();
  AL_ItemWidgetFactory* p = nullptr;
  if (t >= 0 && t == m_regionTabIndex)
    p = m_regionPanel;
  else if (t >= 0 && t == m_crossTabIndex)
    p = m_crossPanel;
  if (p && m_device && m_capability && p->previewView() && !p->isPreviewPlaying())
    p->startPreviewPlay(m_device, m_capability, 1);
}

void AN_TwoPanelPage::onTabwidget_currentChange(int) { startPreview(); }

void AN_TwoPanelPage::resetRegionToFullFrame() {
  std::fill(m_regionPoints, m_regionPoints + 8, QPoint());
  m_regionPoints[0] = QPoint(1, 1);
  m_regionPoints[1] = QPoint(an::kFrameW - 1, 1);
  m_regionPoints[2] = QPoint(an::kFrameW - 1, an::kFrameH - 1);
  m_regionPoints[3] = QPoint(1, an::kFrameH - 1);
}

void AN_TwoPanelPage::resetLineToDefault() {
  m_linePoints[0] = QPoint(an::kFrameW / 2 - 1, 0);
  m_linePoints[1] = QPoint(an::kFrameW / 2 - 1, an::kFrameH - 1);
}

void AN_TwoPanelPage::parseRegionCoordinates(const QString& text, int count) {
  const QVector<QPoint> pts = an::parsePointList(text, count, 8);
  std::copy(pts.begin(), pts.end(), m_regionPoints);
}

void AN_TwoPanelPage::parseLineCoordinates(const QString& text) {
  m_linePoints[0] = m_linePoints[1] = QPoint();
  if (text.split(QLatin1Char(',')).size() < 4) return;
  const QVector<QPoint> pts = an::parsePointList(text, 2, 2);
  m_linePoints[0] = pts[0];
  m_linePoints[1] = pts[1];
}

QVector<QPoint> AN_TwoPanelPage::regionToWrite(int* max) {
  OverlayEditors* view = m_regionPanel ? m_regionPanel->previewOverlay() : nullptr;
  QWidget* w = m_regionPanel ? m_regionPanel->previewView() : nullptr;
  const QVector<QPoint> stored = storedRegion();
  QVector<QPoint> pts;
  if (view && w) {
    *max = std::max(0, std::min(8, view->regionMaxPoints));
    pts = an::regionPointsToSend(view->regionPoints, 8, w->width(), w->height(), stored, *max);
  } else {
    *max = 3;
    pts = an::regionPointsToSend(nullptr, 0, 0, 0, stored, *max);
  }
  parseRegionCoordinates(an::pointList(pts), pts.size());
  return pts;
}

QVector<QPoint> AN_TwoPanelPage::lineToWrite() {
  OverlayEditors* view = m_crossPanel ? m_crossPanel->previewOverlay() : nullptr;
  QWidget* w = m_crossPanel ? m_crossPanel->previewView() : nullptr;
  QPoint s, e;
  if (view && w)
    an::linePointsToSend(view->crossLineStart, view->crossLineEnd, w->width(), w->height(), m_linePoints, &s, &e);
  else
    an::linePointsToSend(QPoint(), QPoint(), 0, 0, m_linePoints, &s, &e);
  parseLineCoordinates(an::pointList({s, e}));
  return {s, e};
}

QVector<QPoint> AN_TwoPanelPage::pointsToWrite(bool region, int* max, int* written) {
  *max = 2;
  if (region) {
    const QVector<QPoint> pts = regionToWrite(max);
    *written = pts.size();
    return pts;
  }
  const QVector<QPoint> pts = lineToWrite();
  *written = setPoints(pts);
  return pts;
}

int AN_TwoPanelPage::setPoints(const QVector<QPoint>& pts) {
  return static_cast<int>(std::count_if(pts.begin(), pts.end(), [](const QPoint& p) { return !p.isNull(); }));
}
