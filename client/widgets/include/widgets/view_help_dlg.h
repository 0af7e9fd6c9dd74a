#pragma once

#include "widgets/drop_shadow_widget.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QStandardItemModel;

// Frameless help dialog of the login page: which cloud accounts can sign in
// (accounts registered through the mobile app, three ways, one per row).
class ViewHelpDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit ViewHelpDlg(QWidget* parent = nullptr);
  ~ViewHelpDlg() override;

  QStandardItemModel* model() const { return m_model; }

 public slots:
  void onbtnCloseclicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();

  QGroupBox* groupBox = nullptr;
  QGridLayout* gridLayout = nullptr;
  QListView* listView = nullptr;
  QLabel* lb_Title = nullptr;
  QPushButton* btn_Close = nullptr;
  QStandardItemModel* m_model = nullptr;
};
