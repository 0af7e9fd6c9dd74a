/*
 * Fills a dialog from a recording strategy and, on Save, writes the choices straight back into
 * that same RecordScheme object. The constructor builds the widgets first, then offers the storage
 * roots as drive boxes, and finally ticks the folders the strategy already uses. Drive boxes and
 * root folders are parallel lists, as are the kept folders and their boxes, so an index into one
 * is valid in the other. Save gathers the ticked entries through those indexes and closes the
 * dialog only when at least one path was stored.
 */
#include "recording/record_advance_config_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

#include "core/record_folders.h"
#include "core/screen_utils.h"
#include "record_dialog_paint.h"
#include "recording/record_scheme.h"

namespace {

QString cleanFolder(const QString &path) {
  // Example: "/data/rec//" becomes "/data/rec". The loop that follows stops at one character so
  // that "/" itself survives, while "D:/" ends up as "D:".
  QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  return p;
}

// A folder as the system finds it: absolute, and without links where it is
// there; two spellings of one folder compare equal.
QString sameFolderKey(const QString &path) {
  const QString clean = cleanFolder(path);
  if (clean.isEmpty()) return clean;
  const QFileInfo fi(clean);
  const QString canonical = fi.exists() ? fi.canonicalFilePath() : QString();
  // canonicalFilePath() gives an empty string when it cannot resolve the path, so a folder that is
  // absent now is compared by its cleaned absolute spelling instead.
  return canonical.isEmpty() ? cleanFolder(fi.absoluteFilePath()) : canonical;
}

// "D:/", "D:\" or "D:": the letter of a drive written the Windows way.
int driveLetterIndex(const QString &path) {
  if (path.size() < 2 || path[1] != ':' || path.size() > 3) return -1;
  const QChar c = path[0].toUpper();
  // "d:" gives 'D' - 'A' = 3; a longer path such as "D:/rec" has already been turned away with -1.
  return (c >= 'A' && c <= 'Z') ? c.unicode() - 'A' : -1;
}

}  // namespace

recordAdvanceConfigDlg::recordAdvanceConfigDlg(RecordScheme *scheme, QWidget *parent)
    : DropShadowWidget(parent), m_pScheme(scheme) {
  setupUi();
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  setButtonStyleSheet(m_btnOK, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_btnCancle, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");

  // Filled before the check for a missing scheme. Only the position in this list is read at Save,
  // so its order matters.
  for (int m : recscheme::fileMinuteChoices()) m_cbxFileLength->addItem(QString::number(m));
  m_cbxFileLength->setCurrentIndex(0);

  // The drives: one box per letter, enabled when a candidate root stands for it.
  const QString letters = QString::fromLatin1(driveLetters());
  // Every letter gets an entry, empty if no root stands for it, which keeps m_rootFolders aligned
  // with m_cbxPaths.
  for (int i = 0; i < letters.size(); ++i) m_rootFolders << QString();
  for (const recfolder::StorageRoot &root : recfolder::storageRoots()) {
    const int i = letters.indexOf(QChar(root.letter).toUpper());
    // The first root reported for a letter wins; later ones with the same letter are ignored, as
    // are roots whose letter is not in the list.
    if (i >= 0 && m_rootFolders[i].isEmpty()) m_rootFolders[i] = cleanFolder(root.path);
  }
  auto *grid = new QGridLayout(groupBox_3);
  for (int i = 0; i < letters.size(); ++i) {
    auto *box = new QCheckBox(QString(letters[i]), this);
    box->setObjectName(QString("m_cbxPath%1").arg(letters[i]));
    m_cbxPaths.append(box);
    // clicked is emitted for the user's action but not for setChecked(), so ticking the stored
    // paths below does not mark the dialog as modified.
    connect(box, &QCheckBox::clicked, this, &recordAdvanceConfigDlg::onCbxPathClicked);
    // Ten boxes to a row: index 13 lands in row 1, column 3.
    grid->addWidget(box, i / 10, i % 10);
    const QString &folder = m_rootFolders[i];
    // A box without a usable folder is disabled rather than left out, since leaving it out would
    // shift the indexes of those after it.
    if (folder.isEmpty() || !QDir(folder).exists()) box->setEnabled(false);
    if (!folder.isEmpty()) box->setToolTip(QDir::toNativeSeparators(folder));
    if (!folder.isEmpty() && !recscheme::fitsUtf8(folder, recscheme::kStoragePathBytes)) {
      // It could not be stored whole: never offered, rather than dropped at Save.
      box->setEnabled(false);
      box->setToolTip(tr("%1: the path is too long to be a video save path").arg(QDir::toNativeSeparators(folder)));
    }
  }
  // The letters stand for folders on this machine: name them under the boxes.
  QStringList where;
  for (int i = 0; i < letters.size(); ++i)
    if (!m_rootFolders[i].isEmpty()) where << QString("%1: %2").arg(letters[i], QDir::toNativeSeparators(m_rootFolders[i]));
  if (!where.isEmpty()) {
    auto *note = new QLabel(where.join("    "), groupBox_3);
    note->setObjectName("m_lblRootFolders");
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Row 3 leaves rows 0 to 2 to the drive boxes, room for 30; the note on kept folders takes row
    // 4 and their boxes start at row 5.
    grid->addWidget(note, 3, 0, 1, 10);
  }

  if (!m_pScheme) return;
  const RecordScheme &s = *m_pScheme;
  (s.iDiskFullPolicy ? m_radioStop : m_radioDelete)->setChecked(true);

  QStringList rootKeys;
  // One key per letter, in box order, so that a position found here is directly a box number.
  for (const QString &folder : m_rootFolders) rootKeys << (folder.isEmpty() ? QString() : sameFolderKey(folder));
  // Each stored path is matched in three steps, from strict to loose: the same cleaned text, then
  // the same folder under another spelling or through a link, then a bare drive letter. What
  // matches nothing is kept under its own path, so saving does not silently lose it.
  for (const QString &stored : recscheme::storagePaths(s)) {
    const QString clean = cleanFolder(stored);
    int box = m_rootFolders.indexOf(clean);
    if (box < 0 && !clean.isEmpty()) box = rootKeys.indexOf(sameFolderKey(stored));
    if (box < 0) {
      const int letter = driveLetterIndex(stored);
      // The letter index serves directly as a box index ("D:" gives 3), which relies on
      // driveLetters() running from A without gaps.
      if (letter >= 0 && !m_rootFolders[letter].isEmpty()) box = letter;
    }
    if (box >= 0) {
      // Several stored paths may tick one box; Save then writes that box's root folder once, in
      // the spelling of m_rootFolders.
      m_cbxPaths[box]->setChecked(true);
      // A drive recorded into whose folder is missing can still be unticked.
      m_cbxPaths[box]->setEnabled(true);
    } else if (!m_keptPaths.contains(stored)) {
      m_keptPaths << stored;
    }
  }
  // Every other folder the strategy records into: shown by its path, ticked,
  // under a note that it is no drive of this computer now.
  if (!m_keptPaths.isEmpty()) {
    auto *note = new QLabel(tr("Not among the drives offered now; the strategy records into a ticked one:"),
                            groupBox_3);
    note->setObjectName("m_lblKeptPaths");
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 10);
  }
  for (const QString &kept : m_keptPaths) {
    auto *box = new QCheckBox(QDir::toNativeSeparators(kept), groupBox_3);
    // The size is read before the append, so the names and grid rows count up from 0 and 5, in
    // step with m_keptPaths.
    box->setObjectName(QString("m_cbxKeptPath%1").arg(m_keptBoxes.size()));
    box->setChecked(true);
    box->setToolTip(tr("This folder is not one of the drives offered now. The strategy records into it while it is "
                       "ticked."));
    connect(box, &QCheckBox::clicked, this, &recordAdvanceConfigDlg::onCbxPathClicked);
    grid->addWidget(box, 5 + m_keptBoxes.size(), 0, 1, 10);
    m_keptBoxes.append(box);
  }
  // Tall enough for every row at its width (the folders' notes wrap).
  if (QLayout *l = layout()) {
    // The grid rows were added after setupUi(), so the layout is recalculated before its height is
    // asked for. The dialog only grows here, it never shrinks.
    l->activate();
    const int need = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height();
    if (need > height()) resize(width(), need);
  }

  // A stored length that is not among the choices yields the list's size as its index, and the
  // combo box then stays on its first entry.
  const int minutesIndex = static_cast<int>(
      std::find(recscheme::fileMinuteChoices().begin(), recscheme::fileMinuteChoices().end(), s.iTimeFile) -
      recscheme::fileMinuteChoices().begin());
  if (minutesIndex < static_cast<int>(recscheme::fileMinuteChoices().size()))
    m_cbxFileLength->setCurrentIndex(minutesIndex);
  m_chkAudio->setChecked(s.iRecordAudio == 1);
  m_cbxStreamType->addItem(tr("Main stream"));
  m_cbxStreamType->addItem(tr("Sub stream"));
  // The first device's stream type speaks for the whole strategy; any value but 0 shows as the sub
  // stream.
  m_cbxStreamType->setCurrentIndex(s.iDevCount > 0 && s.devs[0].streamType != 0 ? 1 : 0);
}

recordAdvanceConfigDlg::~recordAdvanceConfigDlg() = default;

// Creates the fixed widgets only. groupBox_3 is left without a layout because the constructor
// installs the grid once the drives are known.
void recordAdvanceConfigDlg::setupUi() {
  if (objectName().isEmpty()) setObjectName("recordAdvanceConfigDlg");
  resize(622, 270);
  auto *verticalLayout = recdlg::buildTitleStrip(this, m_lblTitle, m_btnClose);

  groupBox = new QGroupBox(this);
  groupBox->setObjectName("groupBox");
  auto *gridLayout = new QGridLayout(groupBox);
  gridLayout->setObjectName("gridLayout");
  // The two radio buttons share a parent, which is what makes Qt keep them mutually exclusive.
  m_radioDelete = new QRadioButton(groupBox);
  m_radioDelete->setObjectName("m_radioDelete");
  gridLayout->addWidget(m_radioDelete, 0, 0);
  m_radioStop = new QRadioButton(groupBox);
  m_radioStop->setObjectName("m_radioStop");
  gridLayout->addWidget(m_radioStop, 0, 1);
  verticalLayout->addWidget(groupBox);

  groupBox_4 = new QGroupBox(this);
  groupBox_4->setObjectName("groupBox_4");
  auto *gridLayout_2 = new QGridLayout(groupBox_4);
  gridLayout_2->setObjectName("gridLayout_2");
  label_2 = new QLabel(groupBox_4);
  label_2->setObjectName("label_2");
  gridLayout_2->addWidget(label_2, 0, 0);
  m_cbxFileLength = new QComboBox(groupBox_4);
  m_cbxFileLength->setObjectName("m_cbxFileLength");
  gridLayout_2->addWidget(m_cbxFileLength, 0, 1);
  label_3 = new QLabel(groupBox_4);
  label_3->setObjectName("label_3");
  gridLayout_2->addWidget(label_3, 0, 2);
  label_6 = new QLabel(groupBox_4);
  label_6->setObjectName("label_6");
  gridLayout_2->addWidget(label_6, 0, 3);
  m_cbxStreamType = new QComboBox(groupBox_4);
  m_cbxStreamType->setObjectName("m_cbxStreamType");
  gridLayout_2->addWidget(m_cbxStreamType, 0, 4);
  m_chkAudio = new QCheckBox(groupBox_4);
  m_chkAudio->setObjectName("m_chkAudio");
  gridLayout_2->addWidget(m_chkAudio, 0, 5);
  verticalLayout->addWidget(groupBox_4);

  groupBox_3 = new QGroupBox(this);
  groupBox_3->setObjectName("groupBox_3");
  verticalLayout->addWidget(groupBox_3);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  auto *horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  recdlg::addOkCancelButtons(this, horizontalLayout_2, m_btnOK, m_btnCancle);
  m_btnOK->setDefault(true);
  verticalLayout->addLayout(horizontalLayout_2);

  retranslateUi();
  // Connects the on_<object name>_clicked slots by name, so the named children must exist by now,
  // and renaming one without its slot breaks the connection. The path boxes are made later and are
  // connected by hand.
  QMetaObject::connectSlotsByName(this);
}

// Covers the texts of the fixed widgets; the folder notes, tooltips and stream entries are set
// once in the constructor.
void recordAdvanceConfigDlg::retranslateUi() {
  setWindowTitle(tr("Dialog"));
  m_lblTitle->setText(tr("Advanced Configuration"));
  groupBox->setTitle(tr("Save Policy"));
  m_radioDelete->setText(tr("Delete the old video when it's full"));
  m_radioStop->setText(tr("Stop the video when it's full"));
  groupBox_4->setTitle(tr(" File config"));
  label_2->setText(tr("Single File time"));
  label_3->setText(tr("Min"));
  label_6->setText(tr("Stream type"));
  m_chkAudio->setText(tr("Record Audio"));
  groupBox_3->setTitle(tr("Save path"));
  m_btnOK->setText(tr("Save"));
  m_btnCancle->setText(tr("Cancel"));
}

// A click counts as a change even if a second one restores the old state.
void recordAdvanceConfigDlg::onCbxPathClicked(bool) { m_bModified = true; }
void recordAdvanceConfigDlg::on_m_btnClose_clicked() { reject(); }
void recordAdvanceConfigDlg::on_m_btnCancle_clicked() { reject(); }

void recordAdvanceConfigDlg::on_m_btnOK_clicked() {
  if (!m_pScheme) return;
  RecordScheme &s = *m_pScheme;
  // 0 deletes old video and 1 stops. Another nonzero value in the scheme was shown as stop, so it
  // is written back as 1 and counts as a change.
  const int policy = m_radioDelete->isChecked() ? 0 : 1;
  if (policy != s.iDiskFullPolicy) {
    s.iDiskFullPolicy = policy;
    m_bModified = true;
  }
  // Turns the combo box position back into minutes, so it must match
  // recscheme::fileMinuteChoices() entry for entry. Position 3 gives 30, which is also the
  // fallback when nothing is selected.
  static const int kMinutes[] = {5, 10, 20, 30, 40, 50, 60};
  const int idx = m_cbxFileLength->currentIndex();
  const int minutes = (idx >= 0 && idx < 7) ? kMinutes[idx] : 30;
  if (minutes != s.iTimeFile) {
    s.iTimeFile = minutes;
    m_bModified = true;
  }
  const int audio = m_chkAudio->isChecked() ? 1 : 0;
  if (audio != s.iRecordAudio) {
    s.iRecordAudio = audio;
    m_bModified = true;
  }
  // An empty selection is reported as -1 and is taken as the main stream, 0.
  const int stream = std::max(m_cbxStreamType->currentIndex(), 0);
  if (stream != s.devs[0].streamType) m_bModified = true;
  // Written to every entry of devs, not just the first iDevCount.
  for (RecordSchemeDevice &d : s.devs) d.streamType = stream;

  QStringList paths;
  for (int i = 0; i < m_cbxPaths.size(); ++i)
    if (m_cbxPaths[i]->isChecked() && !m_rootFolders[i].isEmpty()) paths << m_rootFolders[i];
  // Drive folders come first, in letter order; kept folders fill the slots that remain, up to
  // kMaxStoragePaths, without repeating a path.
  for (int i = 0; i < m_keptPaths.size(); ++i)
    if (m_keptBoxes[i]->isChecked() && paths.size() < recscheme::kMaxStoragePaths && !paths.contains(m_keptPaths[i]))
      paths << m_keptPaths[i];
  // All slots are cleared first so that no earlier path remains behind a shorter new list.
  std::memset(s.szStoragePath, 0, sizeof s.szStoragePath);
  s.iStoragePathCount = 0;
  // A folder too long for its 255-byte slot is left out rather than cut.
  QStringList fitting;
  for (const QString &p : paths)
    if (recscheme::fitsUtf8(p, recscheme::kStoragePathBytes)) fitting << p;
  recscheme::setStoragePaths(&s, fitting);

  // The stored count decides, not the number of ticks: a path left out for its length does not
  // count.
  if (s.iStoragePathCount > 0) {
    s.iReserved1 = 0;
    s.iReserved2 = 3;
    s.iReserved3 = 30;
    accept();
    return;
  }
  // Reached without accept(), so the dialog stays open for another choice. The answer is not read;
  // both buttons merely close the hint.
  QMessageBox box(QMessageBox::Information, tr("Hint"), tr("Please add at least one video save path"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.button(QMessageBox::Ok)->setText(tr("OK"));
  box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
  box.exec();
}

void recordAdvanceConfigDlg::paintEvent(QPaintEvent *e) {
  // The base class paints first, since the title band has to lie on top of its background.
  DropShadowWidget::paintEvent(e);
  recdlg::paintTitleBand(this, QRect(0, 0, width(), recdlg::kTitleBandHeight));
}
