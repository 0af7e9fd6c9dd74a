#pragma once
// AL_FaceRec_Widget: the "Face recognition" page. It reads the camera's face
// recognition settings (GET 1407, HumanFaceRecognition), shows them in an
// analysis panel of kind 2 beside a live preview on which the user draws the
// face detection area, and writes them with SET 1408.
//
// The area travels in the 1600 x 900 reference frame as "[x1,y1],[x2,y2]";
// the page keeps the last one received or sent, which a save without a new
// drawing sends again. The drawn corners are converted on a copy, so the
// view keeps the user's drawing after a refused save.
#include "al_analysis_page.h"

class AL_FaceRec_Widget : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AL_FaceRec_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  void resetAreaToFullFrame() override;
  // "[x1,y1],[x2,y2]" into the stored area (count is not used).
  void parseAreaCoordinates(const QString& text, int count);
  // The stored area: x1, y1, x2, y2.
  QVector<int> storedArea() const { return {m_areaX1, m_areaY1, m_areaX2, m_areaY2}; }

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override;

 protected:
  void sendRequests() override;
  int panelKind() const override { return 2; }
  QString groupTitle() const override { return tr("Face recognition"); }
  void showConfig() override;

 private:
  bool hasControls() const;

  int m_areaX1 = 0, m_areaY1 = 0, m_areaX2 = 0, m_areaY2 = 0;
};
