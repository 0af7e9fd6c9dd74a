#pragma once
// UpdateContentWt: the read-only release-notes view of a client upgrade
// ("Update content:" and the notes), vertically centred while short.
#include <QWidget>

#include "function/client_types.h"

class QScrollArea;
class QTextEdit;
class QVBoxLayout;

class UpdateContentWt : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateContentWt(QWidget* parent = nullptr);

  void setUpgradeInfo(const TUpgradeInfo& info);
  void refreshContent();
  QTextEdit* textEdit() const { return m_text; }
  // Marked-up notes as the view shows them: only the tags a note needs
  // (b, strong, i, em, u, br, p, ul, ol, li), without attributes.
  static QString sanitizedNotesHtml(const QString& notes);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QVBoxLayout* verticalLayout = nullptr;
  QScrollArea* m_scrollArea = nullptr;
  QTextEdit* m_text = nullptr;
  TUpgradeInfo m_info;
};
