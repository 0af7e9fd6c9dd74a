#pragma once
// CSysTimeConfig: the "Time setting" page. It edits configuration item 4
// (TimeSyncConfig) and, on a save, sends the new settings at once to every
// device of the local device map (the device layer leaves cloud devices out).
#include <QWidget>

#include "app/client_config.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QNvrWebMessageBox;

class CSysTimeConfig : public QWidget {
  Q_OBJECT
 public:
  explicit CSysTimeConfig(QWidget* parent = nullptr);
  ~CSysTimeConfig() override;

  void loadConfig(const TimeSyncConfig* record);
  QNvrWebMessageBox* messageBox() const { return m_msgBox; }

 public slots:
  void OnSaveBtnClicked();

 public:
  QLineEdit* m_leSynInterval = nullptr;
  QLineEdit* m_leMaxTimeError = nullptr;
  QCheckBox* m_cbxSynTime = nullptr;
  QPushButton* m_btnOK = nullptr;

 private:
  void setupUi();
  void showMessage(const QString& text);

  QNvrWebMessageBox* m_msgBox = nullptr;
};
