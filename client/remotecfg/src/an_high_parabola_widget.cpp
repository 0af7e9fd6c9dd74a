/*
 * Shows and saves the settings of the parabola algorithm, with the watched area held in
 * m_areaPoints in reference-frame coordinates. Showing a configuration refills that array and
 * clears the overlay; saving sends the newly drawn figure, or the stored points when nothing was
 * drawn. The array therefore has to be filled from the store before a save can fall back on it.
 */
#include "an_high_parabola_widget.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

#include "al_item_widget_factory.h"
#include "an_common.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "render/live/overlay_editors.h"

AL_HighParabola_Widget::AL_HighParabola_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AL_AnalysisPage(dev, parent, true) {}

void AL_HighParabola_Widget::sendRequests() {
  if (!m_capability->SupportAlgorithmService || !m_capability->algorithmHA) return;
  QString id;
  if (m_capability->algorithmHA) id += QStringLiteral("HA");
  // The resulting request is <REQUEST_PARAM, a line feed, then algorithmId="HA"/>.
  const QByteArray request = QStringLiteral("<REQUEST_PARAM\nalgorithmId=\"%1\"/>").arg(id).toUtf8();
  readSettings(1429, request);
}

void AL_HighParabola_Widget::parseAreaCoordinates(const QString& text, int count) {
  // The result holds four points whatever the count, so the copy exactly fills the array. For
  // example "[10,20],[30,40]," with count 2 gives (10,20), (30,40), (0,0), (0,0).
  const QVector<QPoint> pts = an::parsePointList(text, count, 4);
  std::copy(pts.begin(), pts.end(), m_areaPoints);
}

void AL_HighParabola_Widget::resetAreaToFullFrame() {
  // The corners run (1,1), (1599,1), (1599,899), (1,899), the same points regionToFrame gives for
  // the view's default figure.
  m_areaPoints[0] = QPoint(1, 1);
  m_areaPoints[1] = QPoint(an::kFrameW - 1, 1);
  m_areaPoints[2] = QPoint(an::kFrameW - 1, an::kFrameH - 1);
  m_areaPoints[3] = QPoint(1, an::kFrameH - 1);
}

void AL_HighParabola_Widget::showConfig() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p) return;
  const RcHighAltitudeParabolic& h = RemoteCfgData::getInstance()->highAltitudeParabolic;
  parseAreaCoordinates(h.LineCoordinates, h.LineCoordinatesNum);
  if (p->m_enableCombo) p->m_enableCombo->setCurrentIndex(h.Enable);
  p->setSensitivity(h.DetectionSens);
  if (p->m_showBoxCheck) p->m_showBoxCheck->setChecked(h.ShowTrackLine != 0);
  if (p->m_showLineCheck) p->m_showLineCheck->setChecked(h.ShowAlarmLine != 0);
  if (OverlayEditors* view = p->previewOverlay()) {
    view->setParabolaMaxPoints(h.MaxCoordinateCapability);
    // The stored area is not drawn on the preview. A first view point of (0,0) makes a save send
    // the stored points.
    view->clearParabolaArea();
  }
}

void AL_HighParabola_Widget::onDefaultBtnClicked() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p) return;
  if (p->m_enableCombo) p->m_enableCombo->setCurrentIndex(1);
  p->setSensitivity(80);
  if (p->m_showBoxCheck) p->m_showBoxCheck->setChecked(true);
  if (p->m_showLineCheck) p->m_showLineCheck->setChecked(true);
  // Only the overlay changes here; m_areaPoints keeps the previous area until a save converts the
  // new figure.
  if (OverlayEditors* view = p->previewOverlay()) view->setDefaultParabolaArea();
}

void AL_HighParabola_Widget::onSaveBtnClicked() {
  AL_ItemWidgetFactory* p = m_panel;
  OverlayEditors* view = p ? p->previewOverlay() : nullptr;
  QWidget* viewWidget = p ? p->previewView() : nullptr;
  if (!view || !viewWidget || !p->m_enableCombo) return;
  // The view holds at most four points, whatever maximum the device announced.
  const int max = std::max(0, std::min(4, view->parabolaMaxPoints));
  const QVector<QPoint> stored = storedArea();
  // On an 800 x 450 view a drawn corner (400,200) is sent as (800,400). Unset (0,0) corners are
  // dropped, so the result can hold fewer than max points.
  const QVector<QPoint> pts =
      an::regionPointsToSend(view->parabolaPoints, 4, viewWidget->width(), viewWidget->height(), stored, max);
  const QString list = an::pointList(pts);
  // Keeps the area about to be sent as the stored one; slots beyond the points written become
  // (0,0).
  parseAreaCoordinates(list, pts.size());
  // The maximum is written as limited above, so an announced 6 goes out as 4, while
  // LineCoordinatesNum counts the points really in the list. A check box the panel lacks is
  // written as 0.
  const an::Element e{"highAltitudeParabolic",
                      {{"Enable", p->m_enableCombo->currentIndex()},
                       {"DetectionSens", p->sensitivity()},
                       {"ShowTrackLine", p->m_showBoxCheck && p->m_showBoxCheck->isChecked() ? 1 : 0},
                       {"ShowAlarmLine", p->m_showLineCheck && p->m_showLineCheck->isChecked() ? 1 : 0},
                       {"VideoResolution", an::kVideoResolution},
                       {"MaxCoordinateCapability", max},
                       {"LineCoordinatesNum", static_cast<int>(pts.size())},
                       {"LineCoordinates", list}}};
  // The config wrapper is added as plain lines because elementLines builds only self-closing
  // elements.
  QStringList lines{QStringLiteral(" <config algorithmId=\"HA\">")};
  lines << an::elementLines(e) << QStringLiteral("</config>");
  const QString text = an::joinLines(lines, QStringLiteral("\n"), false);
  // A negative result keeps the drawing, so the next save converts the same view points again.
  if (m_io.saveSet(m_device, 1430, m_channel, text.toUtf8(), saveTexts(), PageExchange::isAnswerDocument) >= 0) view->clearParabolaArea();
}
