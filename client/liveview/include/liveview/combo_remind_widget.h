#pragma once
// ComboRemindWidget: the reminder a live pane lays over its picture when it
// shows no video: a centred text (a data-plan state or a play error) and, for
// data-plan states that can be bought, an "activate now" button. The button
// shows only while both its remind flag and its allow flag are set (patrol
// hides it).
#include <QWidget>

class QLabel;
class QPushButton;

class ComboRemindWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ComboRemindWidget(QWidget* parent);
  ~ComboRemindWidget() override;

  void setRemindText(const QString& text);
  QString remindText() const;
  void setRemindVisible(bool on);
  void setShowAllowed(bool on);
  bool isPurchaseButtonShown() const;
  // Sizes itself to its text and centres itself in its parent.
  void updatePosition();

 signals:
  void signalPurchaseBtnClicked();

 private:
  void applyButton();
  QLabel* m_label = nullptr;
  QPushButton* m_button = nullptr;
  bool m_remind = false;
  bool m_allowed = true;
};
