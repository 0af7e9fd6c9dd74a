#pragma once
// Pieces the system pages share: the page's column with its titled group
// and form grid, and the row under the group with its Save button.
class PushButton;
class QGridLayout;
class QGroupBox;
class QString;
class QVBoxLayout;
class QWidget;
class RemoteCfg_Widget;

namespace sypage {

struct Form {
  QVBoxLayout* column = nullptr;  // the page's layout (margins 5)
  QGroupBox* group = nullptr;     // titled in green
  QGridLayout* grid = nullptr;    // in the group, top-aligned, margins 20 at the sides
};
// The column, the group titled title and its grid (verticalMargin above and
// below the grid's rows).
Form beginForm(QWidget* page, const QString& title, int verticalMargin = 20);

// Adds group and, under it, a row 200 x 50 with a skin button of text
// ("mw_button" pictures, the page's common button size), then the room
// below; roomBefore puts two small stretches before the button. Returns the
// button.
PushButton* addSaveRow(RemoteCfg_Widget* page, QVBoxLayout* column, QWidget* group, const QString& text,
                       bool roomBefore);

}  // namespace sypage
