#pragma once
// The widget frame the client device dialogs of this area share: an outer
// column holding the title strip (a centred 27-pixel title and a 21x21 close
// button) above a body column, the field layout's spacing, the word-wrapped
// message line and the OK / Cancel row closing the body.
#include <initializer_list>

class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace devmanage {

struct DialogFrameLook {
  const char* outerName = "verticalLayout_2";
  const char* bodyName = "verticalLayout";
  int titleSpacing = 6;
};

struct DialogFrame {
  QVBoxLayout* outer = nullptr;
  QHBoxLayout* title = nullptr;
  QVBoxLayout* body = nullptr;
};

// Lays out dlg's outer column (5-pixel margins for the shadow) with the title
// strip and an empty body column (5-pixel margins); the caller fills the body
// and adds it to the outer column.
DialogFrame buildDialogFrame(QWidget* dlg, QLabel*& titleLabel, QPushButton*& closeButton,
                             const DialogFrameLook& look = DialogFrameLook());

// The field layouts: 30 pixels between label and field, 20 between rows.
QFormLayout* newFieldForm();
QGridLayout* newFieldGrid();
// One labelled line edit appended to form.
void addFormRow(QWidget* dlg, QFormLayout* form, QLabel*& label, const char* labelName, QLineEdit*& edit,
                const char* editName);

// The word-wrapped message line "m_lblTextInfo" appended to body.
QLabel* addInfoLabel(QWidget* dlg, QVBoxLayout* body);
// The right-aligned OK / Cancel row appended to body (left margin as given).
void addOkCancelRow(QWidget* dlg, QVBoxLayout* body, QPushButton*& ok, QPushButton*& cancel, int leftMargin);

// Shows the message line's text in red.
void paintMessageRed(QLabel* info);
// Empties the given inputs and turns the message line red: a form's state
// before a device is filled in.
void resetInputs(std::initializer_list<QLineEdit*> edits, QLabel* info);

}  // namespace devmanage
