#pragma once

#include <QPushButton>
#include <QString>

// A push button painted entirely from skin pictures: <name>.png for the normal
// look and <name>A.png for hovered and pressed, stretched over the button, with
// the text centred on top. A mouse click reports only clicked(false).
class PushButton : public QPushButton {
  Q_OBJECT
 public:
  explicit PushButton(QWidget* parent = nullptr);

  void setText(const QString& text);
  void setImageName(const QString& name);

  // 0 normal, 1 hovered, 2 pressed.
  int state() const { return m_state; }
  QString imageName() const { return m_imageName; }
  // The picture file the next paint uses.
  QString currentImageFile() const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int m_state = 0;
  QString m_imageName;
  QString m_text;
  bool m_bPressed = false;
};
