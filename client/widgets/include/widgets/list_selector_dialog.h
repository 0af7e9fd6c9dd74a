#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A small modal dialog for picking one entry of a list: a prompt, a drop-down
// list, "OK" and "Cancel". exec() gives 1 for OK, 0 for Cancel or closing.
class UniversalListSelectorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit UniversalListSelectorDialog(QWidget* parent = nullptr);
  ~UniversalListSelectorDialog() override;

  void setTitleAndPrompt(const QString& title, const QString& prompt);
  void setItems(const QStringList& items);
  void setCurrentText(const QString& text);
  QString getCurrentText() const;

 private slots:
  void on_pushButton_ok_clicked();
  void on_pushButton_cancel_clicked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Form;
  Form* ui;
};
