#pragma once
// BatchPathDlg: steps through the files of a snapshot or recording batch, one
// entry at a time ("screenshot-3 [2/4]"), shows the picture and the saved
// path, and opens the file manager on the file. It changes no file.
#include <QDialog>
#include <QList>

#include "liveview/grid_services.h"  // BatchPathInfo

class QLabel;
class QPushButton;
class QTimer;

class BatchPathDlg : public QDialog {
  Q_OBJECT
 public:
  explicit BatchPathDlg(QWidget *parent = nullptr);
  ~BatchPathDlg() override;

  // kind 0 snapshots, 1 recordings. The list is copied and sorted by view;
  // the first entry shows 50 ms later. The list must not be empty.
  void setPathList(int kind, const QList<BatchPathInfo> &list);
  int currentIndex() const { return m_index; }
  int count() const { return m_list.size(); }
  // What the window says of the entry: "Save Path:" and the path, or why
  // the entry failed.
  QString labelText() const;
  bool openEnabled() const;
  // The file the open button would show (empty when none).
  QString currentFile() const;
  // The picture of an entry without one: the skin's no-image picture beside
  // the program, or its compiled-in twin.
  static QString noImagePicture();
  // Shows the list beside the window it belongs to, without blocking it:
  // nothing waits for the viewer, and without a window manager it still
  // closes with Esc (or Space).
  void present();

 public slots:
  void slotPreDirBtnClicked();
  void slotNextDirBtnClicked();
  void slotOpenDirBtnClicked();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void showEntry();
  bool validIndex() const { return m_index >= 0 && m_index < m_list.size(); }

  QLabel *m_caption;
  QLabel *m_label;  // the path alone, or why the entry failed
  QLabel *m_image;
  QPushButton *m_pre, *m_next, *m_open;
  QTimer *m_firstTimer;
  int m_index = 0;
  int m_kind = 0;
  QList<BatchPathInfo> m_list;
};
