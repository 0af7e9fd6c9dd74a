#pragma once

#include <QWidget>
#include <QWidgetAction>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

// One menu entry drawn by a widget of its own: a check mark area and a text.
// The check mark shows only while the entry is checked. A press anywhere on
// the entry emits signalActionClicked; a checkable entry flips its state first.
class TActionWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TActionWidget(QWidget* parent = nullptr);

  void setChecked(bool checked);
  bool isChecked() const;
  void setCheckable(bool checkable);
  bool isCheckable() const { return m_checkable; }
  void setText(const QString& text);
  QString text() const;
  // Whether the check mark page is the one shown.
  bool isCheckMarkShown() const;

 signals:
  void signalActionClicked(bool checked = false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setupUi();
  void showCheckMark(bool checked);

  QHBoxLayout* horizontalLayout = nullptr;
  QStackedWidget* stackedWidget = nullptr;
  QWidget* page = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QCheckBox* checkBox = nullptr;
  QWidget* page_2 = nullptr;
  QLabel* label = nullptr;
  bool m_checkable = false;
};

// A QWidgetAction whose default widget is a TActionWidget; a press on that
// widget triggers the action. Check state and text live in the widget only.
class TWidgetAction : public QWidgetAction {
  Q_OBJECT
 public:
  TWidgetAction(const QString& text, QWidget* parent = nullptr);
  ~TWidgetAction() override;

  void setChecked(bool checked);
  bool isChecked() const;
  void setCheckable(bool checkable);
  void setText(const QString& text);
  TActionWidget* actionWidget() const { return m_actionWidget; }

 private:
  TActionWidget* m_actionWidget = nullptr;
};
