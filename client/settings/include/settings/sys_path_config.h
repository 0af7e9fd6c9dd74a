#pragma once
// CSysPathConfig: the "Path setting" page. It edits configuration item 2
// (ClientConfigPaths): the folders of manual recordings, screenshots and
// playback backups. Folders are chosen with a folder dialog ("Browse") and
// opened in the file manager ("Open"); they are not typed.
//
// A folder whose UTF-8 form does not fit its 300-byte field (more than 299
// bytes) is refused at the save with its own message; nothing is cut.
#include <QWidget>

#include <functional>

#include "app/client_config.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QNvrWebMessageBox;

class CSysPathConfig : public QWidget {
  Q_OBJECT
 public:
  explicit CSysPathConfig(QWidget* parent = nullptr);
  ~CSysPathConfig() override;

  void loadConfig(const ClientConfigPaths* record);
  void updateManualRecordOpenBtn();
  void updateScreenShotOpenBtn();
  void updateRecordBackupOpenBtn();
  QNvrWebMessageBox* messageBox() const { return m_msgBox; }

  // The folder dialog (start folder in, chosen folder out, empty when
  // cancelled). Replaceable for tests. The Open buttons go through the
  // client's folder opener, which tells the user when no file manager could
  // show the folder.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
  static void setFolderChooser(FolderChooser chooser);

 public slots:
  void OnManualRecrodBtnClicked();
  void OnScreenShotBtnClicked();
  void OnRecordBackupBtnClicked();
  void OnOpenManualRecrodBtnClicked();
  void OnOpenScreenShotBtnClicked();
  void OnOpenRecordBackupBtnClicked();
  void OnSaveBtnClicked();

 public:
  QLabel* m_lblManualRecord = nullptr;
  QLineEdit* m_ManualRecordlineEdit = nullptr;
  QPushButton* m_ManualRecordBtn = nullptr;
  QPushButton* m_OpenManualRecordBtn = nullptr;
  QLabel* m_lblScreenShot = nullptr;
  QLineEdit* m_ScreenShotlineEdit = nullptr;
  QPushButton* m_ScreenShotBtn = nullptr;
  QPushButton* m_OpenScreenShotBtn = nullptr;
  QLabel* m_lblRecordBackup = nullptr;
  QLineEdit* m_RecordBackuplineEdit = nullptr;
  QPushButton* m_RecordBackupBtn = nullptr;
  QPushButton* m_OpenRecordBackupBtn = nullptr;
  QLabel* m_lb_Hint = nullptr;
  QPushButton* m_SaveBtn = nullptr;

 private:
  void setupUi();
  void browse(QLineEdit* edit);
  void showMessage(const QString& text);

  QNvrWebMessageBox* m_msgBox = nullptr;
};
