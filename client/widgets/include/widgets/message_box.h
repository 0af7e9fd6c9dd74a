#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The client's small modal message box: a centred line of text above "OK" and
// an optional "Cancel". Owners keep one and reuse it; each close (OK, Cancel, Esc or the window's close) puts it back
// to its compact default (Cancel hidden, 188 x 50, no size limits), so Cancel
// must be asked for again before every exec().
class QNvrWebMessageBox : public QDialog {
  Q_OBJECT
 public:
  explicit QNvrWebMessageBox(QWidget* parent = nullptr);
  ~QNvrWebMessageBox() override;

  void setText(QString text);
  void setTitle(QString title);
  void setCancelVisible(bool visible);
  bool isCancelVisible() const { return m_cancelVisible; }
  QString text() const;

 public slots:
  void onbtnOkClicked();
  void onbtnCancleClicked();
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setupUi();
  void resetToDefault();

  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelText = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QPushButton* m_btnOK = nullptr;
  QPushButton* m_btnCancel = nullptr;
  bool m_cancelVisible = false;
};
