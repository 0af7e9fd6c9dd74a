#pragma once
// The two small dialogs of the NVR's GB28181 page that edit one SIP ID: of a
// video channel (GB28181EditVideoChnDlg) and of an alarm input
// (GB28181EditVideoInputDlg). A dialog never talks to the NVR: OK checks that
// the ID is exactly 20 characters long and hands it to the page, which checks
// it against the other entries of its table and stores it; the page's save
// sends it. The page creates each dialog once with itself as parent, fills it
// with setSipIDInfo and shows it modeless; every close hides it (reject).
#include <QString>

#include <memory>

#include "widgets/drop_shadow_widget.h"

class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
namespace Ui {
class GB28181EditVideoChnDlg;
class GB28181EditVideoInputDlg;
}  // namespace Ui

// One video channel's or alarm input's SIP ID, as the GB28181 page keeps it.
struct GB28181SipIDEntry {
  int number = 0;        // 1-based channel or alarm-input number
  char sipId[32] = {};   // zero-terminated 8-bit text, at most 31 characters
};

// What the dialogs call on the page that created them. Results: 0 stored
// (and shown in column 1 of the row); 1 another entry of the same table
// holds this ID, nothing stored; 2 the number is out of range or the row no
// longer shows it, nothing stored.
class GB28181SipIDPage {
 public:
  virtual ~GB28181SipIDPage() = default;
  virtual int updateVideoChnSipID(int row, int number, QString sipId) = 0;
  virtual int updateVideoInputSipID(int row, int number, QString sipId) = 0;
};

class GB28181EditVideoChnDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  // page: the GB28181 page, the dialog's parent; the dialog calls it back
  // when it implements GB28181SipIDPage (without one, OK only closes).
  explicit GB28181EditVideoChnDlg(QWidget* page);
  ~GB28181EditVideoChnDlg() override;

  void setSipIDInfo(const GB28181SipIDEntry* entry, int row, int number);
  // Places the controls at the form's positions within the current size.
  void layoutControls();

  int row() const { return m_row; }
  int number() const { return m_number; }
  QLineEdit* sipIdEdit() const;
  QLabel* messageLabel() const;
  QLabel* titleLabel() const;
  QPushButton* okButton() const;
  QPushButton* cancelButton() const;
  QPushButton* closeButton() const;

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Ui::GB28181EditVideoChnDlg> m_ui;
  GB28181SipIDPage* m_page = nullptr;
  int m_row = 0;
  int m_number = 0;
};

class GB28181EditVideoInputDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit GB28181EditVideoInputDlg(QWidget* page);
  ~GB28181EditVideoInputDlg() override;

  void setSipIDInfo(const GB28181SipIDEntry* entry, int row, int number);
  void layoutControls();

  int row() const { return m_row; }
  int number() const { return m_number; }
  QLineEdit* sipIdEdit() const;
  QLabel* messageLabel() const;
  QLabel* titleLabel() const;
  QPushButton* okButton() const;
  QPushButton* cancelButton() const;
  QPushButton* closeButton() const;

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Ui::GB28181EditVideoInputDlg> m_ui;
  GB28181SipIDPage* m_page = nullptr;
  int m_row = 0;
  int m_number = 0;
};
