/*
 * Lets the user choose the three folders that are stored together as CFG_ITEM_PATHS. loadConfig
 * copies a stored record into three line edits, and from then until a save those edits are the
 * working copy. Browsing replaces the text of one edit and stores nothing; OnSaveBtnClicked reads
 * the three edits back, checks them and writes one record. The Open buttons follow the edits by
 * explicit refresh calls, so code that changes an edit's text has to call the matching update
 * method as well. The folder chooser is shared by the pages of the process, while the widgets
 * belong to one page.
 */
#include "settings/sys_path_config.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

#include <cstring>

#include "core/sys_utils.h"
#include "widgets/message_box.h"

namespace {
// Has to equal the size of the char arrays in ClientConfigPaths: fieldPath takes a reference to an
// array of exactly this length, so a field of another size does not compile there.
constexpr int kPathField = 300;

// Created at the first call and shared by every page. An empty function means that browse uses
// runFolderDialog.
CSysPathConfig::FolderChooser& folderChooser() {
  static CSysPathConfig::FolderChooser c;
  return c;
}

// Blocks in exec until the dialog closes. An empty result stands for "nothing chosen", which
// browse takes as "keep the old path".
QString runFolderDialog(QWidget* parent, const QString& start) {
  QFileDialog dlg(parent, QString(), QString(), QString());
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  dlg.setViewMode(QFileDialog::List);
  dlg.setDirectory(start);
  if (dlg.exec() != QDialog::Accepted) return QString();
  QString chosen;
  for (const QString& f : dlg.selectedFiles()) chosen = f;  // the last one stays
  return chosen;
}

// A relative text is looked up from the working directory of the process, because QDir() stands
// for it.
bool pathExists(const QString& text) { return !text.isEmpty() && QDir().exists(text); }

// The stored text of one field, read up to its terminator (or the field's end).
QString fieldPath(const char (&field)[kPathField]) {
  // strnlen stops at the end of the array, so a field filled with 300 bytes and no terminator
  // gives 300 bytes and nothing beyond them is read.
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, kPathField)));
}
}  // namespace

// Takes effect on pages that already exist, since browse looks the chooser up at each click.
// Passing nullptr brings the built-in dialog back.
void CSysPathConfig::setFolderChooser(FolderChooser chooser) { folderChooser() = std::move(chooser); }

// setupUi has to run first: the alignment, the connections and the disabling below use the widgets
// it creates.
CSysPathConfig::CSysPathConfig(QWidget* parent) : QWidget(parent) {
  setupUi();
  for (QLabel* l : {m_lblManualRecord, m_lblScreenShot, m_lblRecordBackup})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lb_Hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(m_ManualRecordBtn, &QPushButton::clicked, this, &CSysPathConfig::OnManualRecrodBtnClicked);
  connect(m_ScreenShotBtn, &QPushButton::clicked, this, &CSysPathConfig::OnScreenShotBtnClicked);
  connect(m_RecordBackupBtn, &QPushButton::clicked, this, &CSysPathConfig::OnRecordBackupBtnClicked);
  connect(m_OpenManualRecordBtn, &QPushButton::clicked, this, &CSysPathConfig::OnOpenManualRecrodBtnClicked);
  connect(m_OpenScreenShotBtn, &QPushButton::clicked, this, &CSysPathConfig::OnOpenScreenShotBtnClicked);
  connect(m_OpenRecordBackupBtn, &QPushButton::clicked, this, &CSysPathConfig::OnOpenRecordBackupBtnClicked);
  connect(m_SaveBtn, &QPushButton::clicked, this, &CSysPathConfig::OnSaveBtnClicked);
  // Disabled edits take no typing, so a path on screen comes from loadConfig or browse; setText
  // from code still works on them.
  for (QLineEdit* e : {m_ManualRecordlineEdit, m_ScreenShotlineEdit, m_RecordBackuplineEdit}) e->setEnabled(false);
  m_msgBox = new QNvrWebMessageBox(this);
}

// The box goes before the QWidget destructor deletes the children that are left. A QObject takes
// itself off its parent's list when it is deleted, so the parent does not delete it a second time.
CSysPathConfig::~CSysPathConfig() {
  delete m_msgBox;
  m_msgBox = nullptr;
}

// The form sits in the middle column between two expanding spacers, which centre it, and a third
// spacer in the row below pushes it up. The widgets are stored in members here, so this runs once
// per page.
void CSysPathConfig::setupUi() {
  setObjectName(QStringLiteral("CSysPathConfig"));
  resize(962, 571);
  setWindowTitle(tr("CSysPathConfig"));
  auto* outer = new QGridLayout(this);
  outer->setObjectName(QStringLiteral("gridLayout_2"));
  outer->setSpacing(6);
  outer->setContentsMargins(11, 130, 11, 11);
  outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
  auto* grid = new QGridLayout();
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(6);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(22);

  // Builds one row in columns 0 to 3 and hands the widgets back through the pointer arguments,
  // which the caller points at its members.
  auto row = [&](int r, const char* labelName, const QString& labelText, const char* editName, const char* browseName,
                 const char* openName, QLabel** label, QLineEdit** edit, QPushButton** browse, QPushButton** open) {
    *label = new QLabel(labelText, this);
    (*label)->setObjectName(QString::fromLatin1(labelName));
    *edit = new QLineEdit(this);
    (*edit)->setObjectName(QString::fromLatin1(editName));
    (*edit)->setMinimumWidth(300);
    *browse = new QPushButton(tr("Browse"), this);
    (*browse)->setObjectName(QString::fromLatin1(browseName));
    *open = new QPushButton(tr("Open"), this);
    (*open)->setObjectName(QString::fromLatin1(openName));
    grid->addWidget(*label, r, 0);
    grid->addWidget(*edit, r, 1);
    grid->addWidget(*browse, r, 2);
    grid->addWidget(*open, r, 3);
  };
  row(0, "m_lblManualRecord", tr("Manual Record Path"), "m_ManualRecordlineEdit", "m_ManualRecordBtn",
      "m_OpenManualRecordBtn", &m_lblManualRecord, &m_ManualRecordlineEdit, &m_ManualRecordBtn, &m_OpenManualRecordBtn);
  row(1, "m_lblScreenShot", tr("Screenshot Path"), "m_ScreenShotlineEdit", "m_ScreenShotBtn", "m_OpenScreenShotBtn",
      &m_lblScreenShot, &m_ScreenShotlineEdit, &m_ScreenShotBtn, &m_OpenScreenShotBtn);
  row(2, "m_lblRecordBackup", tr("Playback Backup Path"), "m_RecordBackuplineEdit", "m_RecordBackupBtn",
      "m_OpenRecordBackupBtn", &m_lblRecordBackup, &m_RecordBackuplineEdit, &m_RecordBackupBtn, &m_OpenRecordBackupBtn);
  m_lb_Hint = new QLabel(tr("【Restart to take effect】"), this);
  m_lb_Hint->setObjectName(QStringLiteral("m_lb_Hint"));
  grid->addWidget(m_lb_Hint, 2, 4);

  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->setSpacing(6);
  buttons->setContentsMargins(0, 20, 0, 0);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_SaveBtn = new QPushButton(tr("Save"), this);
  m_SaveBtn->setObjectName(QStringLiteral("m_SaveBtn"));
  buttons->addWidget(m_SaveBtn);
  // Row 3, spanning columns 1 to 3: the spacer in front of Save pushes it to the right edge of the
  // path rows.
  grid->addLayout(buttons, 3, 1, 1, 3);

  outer->addLayout(grid, 0, 1);
  outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
  outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);

  // Each call puts its second widget after its first, so the pairs must stay in chain order: a
  // pair moved out of order would break the sequence built before it.
  setTabOrder(m_ManualRecordlineEdit, m_ManualRecordBtn);
  setTabOrder(m_ManualRecordBtn, m_ScreenShotlineEdit);
  setTabOrder(m_ScreenShotlineEdit, m_ScreenShotBtn);
  setTabOrder(m_ScreenShotBtn, m_RecordBackuplineEdit);
  setTabOrder(m_RecordBackuplineEdit, m_RecordBackupBtn);
}

// A null record leaves the page as it was. Nothing reacts to a text change by itself, so each
// setText is followed by the refresh of its Open button.
void CSysPathConfig::loadConfig(const ClientConfigPaths* record) {
  if (!record) return;
  m_ManualRecordlineEdit->setText(fieldPath(record->videoPath));
  // setText leaves the cursor at the end, which scrolls a long path to its tail; moving it near
  // the start shows the beginning of the path.
  m_ManualRecordlineEdit->setCursorPosition(1);
  updateManualRecordOpenBtn();
  m_ScreenShotlineEdit->setText(fieldPath(record->picturePath));
  m_ScreenShotlineEdit->setCursorPosition(1);
  updateScreenShotOpenBtn();
  m_RecordBackuplineEdit->setText(fieldPath(record->recordPath));
  m_RecordBackuplineEdit->setCursorPosition(1);
  updateRecordBackupOpenBtn();
}

// The folder is looked up once, now. One created or removed later changes the button at the next
// load or browse.
void CSysPathConfig::updateManualRecordOpenBtn() {
  m_OpenManualRecordBtn->setEnabled(pathExists(m_ManualRecordlineEdit->text()));
}
void CSysPathConfig::updateScreenShotOpenBtn() {
  m_OpenScreenShotBtn->setEnabled(pathExists(m_ScreenShotlineEdit->text()));
}
void CSysPathConfig::updateRecordBackupOpenBtn() {
  m_OpenRecordBackupBtn->setEnabled(pathExists(m_RecordBackuplineEdit->text()));
}

// The chooser gets the current path as its starting point, just as the dialog does. An empty
// answer returns before the edit is touched.
void CSysPathConfig::browse(QLineEdit* edit) {
  const QString chosen =
      folderChooser() ? folderChooser()(this, edit->text()) : runFolderDialog(this, edit->text());
  if (chosen.isEmpty()) return;
  // Qt works with forward slashes; on Windows "D:/rec" becomes "D:\rec" here, while on other
  // systems the text stays the same.
  edit->setText(QDir::toNativeSeparators(chosen));
}

// The refresh also runs after a cancelled choice, so it picks up a folder that appeared or
// vanished meanwhile.
void CSysPathConfig::OnManualRecrodBtnClicked() {
  browse(m_ManualRecordlineEdit);
  updateManualRecordOpenBtn();
}
void CSysPathConfig::OnScreenShotBtnClicked() {
  browse(m_ScreenShotlineEdit);
  updateScreenShotOpenBtn();
}
void CSysPathConfig::OnRecordBackupBtnClicked() {
  browse(m_RecordBackuplineEdit);
  updateRecordBackupOpenBtn();
}

// A folder that no file manager could show is told (openInExplorer's
// message), not left to a click that does nothing.
void CSysPathConfig::OnOpenManualRecrodBtnClicked() { openInExplorer(m_ManualRecordlineEdit->text()); }
void CSysPathConfig::OnOpenScreenShotBtnClicked() { openInExplorer(m_ScreenShotlineEdit->text()); }
void CSysPathConfig::OnOpenRecordBackupBtnClicked() { openInExplorer(m_RecordBackuplineEdit->text()); }

void CSysPathConfig::showMessage(const QString& text) {
  m_msgBox->setTitle(tr("Hint"));
  m_msgBox->setText(text);
  m_msgBox->show();
}

// The three paths are accepted or refused together: one empty or overlong path keeps the other two
// from being stored. Emptiness is checked before length. Whether the folders exist is not asked.
void CSysPathConfig::OnSaveBtnClicked() {
  const QString video = m_ManualRecordlineEdit->text();
  const QString picture = m_ScreenShotlineEdit->text();
  const QString record = m_RecordBackuplineEdit->text();
  if (video.isEmpty() || picture.isEmpty() || record.isEmpty()) {
    showMessage(tr("The path address can not be empty"));
    return;
  }
  // Lengths are compared in UTF-8 bytes, the form that is stored, not in characters: "é" is one
  // character but two bytes.
  const QByteArray v = video.toUtf8(), p = picture.toUtf8(), r = record.toUtf8();
  // Equality is refused too, because one byte is kept for the terminator: 299 bytes fit a field of
  // 300, 300 bytes do not.
  if (v.size() >= kPathField || p.size() >= kPathField || r.size() >= kPathField) {
    showMessage(tr("The path is too long (at most 299 bytes)"));
    return;
  }
  ClientConfigPaths cfg;
  // The copies below bring no terminator along, so these zeros end each string. They also give the
  // unused rest of each field a fixed content.
  std::memset(&cfg, 0, sizeof cfg);
  std::memcpy(cfg.videoPath, v.constData(), static_cast<size_t>(v.size()));
  std::memcpy(cfg.picturePath, p.constData(), static_cast<size_t>(p.size()));
  std::memcpy(cfg.recordPath, r.constData(), static_cast<size_t>(r.size()));
  if (setConfigItem(CFG_ITEM_PATHS, &cfg) != 0)
    showMessage(tr("Save failure"));
  else
    showMessage(tr("Save successfully"));
}
