#pragma once

#include <QLineEdit>

class QPushButton;

// A password line edit with an eye button at its right end: checked shows the
// text in clear, unchecked masks it. Its look comes from the style sheet file
// "QLineEditPasswordStyle.qss" in the application folder (or the copy compiled
// into the program); the process's working directory is never touched.
class QLineEditPassword : public QLineEdit {
  Q_OBJECT
 public:
  explicit QLineEditPassword(QWidget* parent = nullptr);
  ~QLineEditPassword() override;

  QPushButton* getEyeButton() const { return m_eyeButton; }

  // The style sheet file the edit loads: the application folder's, else the
  // compiled-in copy.
  static QString styleSheetFile();

 private:
  QPushButton* m_eyeButton = nullptr;
};
