#pragma once
// AL_FaceRec_Widget: the "Face recognition" page. It reads the camera's face
// recognition settings (GET 1407, HumanFaceRecognition), shows them in an
// analysis panel of kind 2 beside a live preview on which the user draws the
// face detection area, and writes them with SET 1408.
// The area and the schedules are AN_AreaPage's.
#include "an_area_page.h"

class AL_FaceRec_Widget : public AN_AreaPage {
  Q_OBJECT
 public:
  AL_FaceRec_Widget(ORV_DEV_INFO* dev, QWidget* parent);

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
};
