#pragma once
// The advanced settings of one recording strategy: the full-disk policy, the
// length of one file, the stream recorded, audio, and the storage roots.
//
// The roots are offered as the drive letters A to Z: a letter's box is
// enabled when one of the candidate storage roots (recfolder::storageRoots,
// the KALMORA_DRIVES folders or the data root) stands for it, and Save writes
// that root's folder. Every folder the strategy records into is shown and can
// be unticked: a stored folder that no candidate root names any more gets a
// box of its own below the letters, named by its path and said to be no
// longer one of the drives (ticked, it is written again after the checked
// roots; unticked, it is dropped), and a stored drive whose folder is missing
// stays checked and enabled, so that it can be unticked. A drive whose folder
// is too long for a storage slot is not offered.
//
// The dialog edits the record it is given in place and never saves; the page
// takes the record back only when the dialog is accepted.
#include "ostradb/cms_db.h"
#include "widgets/drop_shadow_widget.h"

#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPaintEvent;
class QPushButton;
class QRadioButton;

class recordAdvanceConfigDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  recordAdvanceConfigDlg(RecordScheme *scheme, QWidget *parent = nullptr);
  ~recordAdvanceConfigDlg() override;

  // Set when Save changed a setting, or when any drive box was clicked.
  bool m_bModified = false;

  static const char *driveLetters() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }
  QCheckBox *driveBox(int index) const { return m_cbxPaths.value(index); }
  QRadioButton *stopRadio() const { return m_radioStop; }
  QComboBox *fileLengthBox() const { return m_cbxFileLength; }
  QComboBox *streamTypeBox() const { return m_cbxStreamType; }
  QCheckBox *audioBox() const { return m_chkAudio; }
  QPushButton *saveButton() const { return m_btnOK; }
  // The boxes of the stored folders no drive stands for, in stored order.
  const QVector<QCheckBox *> &keptPathBoxes() const { return m_keptBoxes; }

 private slots:
  void onCbxPathClicked(bool);
  void on_m_btnClose_clicked();
  void on_m_btnOK_clicked();
  void on_m_btnCancle_clicked();

 protected:
  void paintEvent(QPaintEvent *e) override;

 private:
  void setupUi();
  void retranslateUi();

  RecordScheme *m_pScheme;
  QVector<QCheckBox *> m_cbxPaths;
  QStringList m_rootFolders;   // per letter: the candidate root's folder, or empty
  QStringList m_keptPaths;     // stored folders that name no candidate root
  QVector<QCheckBox *> m_keptBoxes;  // one per kept folder

  QLabel *m_lblTitle = nullptr;
  QPushButton *m_btnClose = nullptr;
  QGroupBox *groupBox = nullptr;
  QRadioButton *m_radioDelete = nullptr;
  QRadioButton *m_radioStop = nullptr;
  QGroupBox *groupBox_4 = nullptr;
  QLabel *label_2 = nullptr;
  QComboBox *m_cbxFileLength = nullptr;
  QLabel *label_3 = nullptr;
  QLabel *label_6 = nullptr;
  QComboBox *m_cbxStreamType = nullptr;
  QCheckBox *m_chkAudio = nullptr;
  QGroupBox *groupBox_3 = nullptr;
  QPushButton *m_btnOK = nullptr;
  QPushButton *m_btnCancle = nullptr;
};
