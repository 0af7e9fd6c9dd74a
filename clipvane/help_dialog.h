#pragma once
// The instructions for use, in one label.
#include <QDialog>
#include <QLabel>

class HelpDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HelpDialog(QWidget* parent);
  void Retranslate();
  QLabel* m_lb_tip = nullptr;

  static const char* const kInstructions;
};
