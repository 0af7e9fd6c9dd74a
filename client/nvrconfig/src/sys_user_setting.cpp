#include "sys_user_setting.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>

#include <tinyxml.h>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "sys_add_user_dlg.h"
#include "sys_authority_user_dlg.h"
#include "sys_page_host.h"
#include "sys_xml.h"
#include "widgets/message_box.h"

bool setUserField(char (&field)[32], const QByteArray& text) {
  if (text.size() > kNvrUserFieldBytes || text.contains('\0')) return false;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.constData(), static_cast<size_t>(text.size()));
  return true;
}

namespace {
QString loginStatText(const QByteArray& stat) {
  if (stat == "3") return QSysCnfUserSetting::tr("Remote");
  if (stat == "4") return QSysCnfUserSetting::tr("NVR Locate");
  if (stat == "5") return QSysCnfUserSetting::tr("Locate");
  return QString();
}
QString usableText(const QByteArray& status) {
  return status == "1" ? QSysCnfUserSetting::tr("Enable") : QSysCnfUserSetting::tr("Disable");
}
}  // namespace

QSysCnfUserSetting::QSysCnfUserSetting(int pageNumber, QWidget* parent, NvrSysPageHost* host)
    : QWidget(parent), m_pageNumber(pageNumber), m_host(host) {
  setupUi();
  m_TableWidget->setColumnCount(4);
  m_TableWidget->setHorizontalHeaderLabels({tr("Serial Number"), tr("User Name"), tr("Status"), tr("Usable")});
  QHeaderView* header = m_TableWidget->horizontalHeader();
  header->setDefaultSectionSize(98);
  header->setSectionResizeMode(QHeaderView::Stretch);
  QFont bold = header->font();
  bold.setWeight(75);
  header->setFont(bold);
  m_TableWidget->verticalHeader()->setVisible(false);
  m_TableWidget->verticalHeader()->setDefaultSectionSize(20);
  m_TableWidget->setShowGrid(true);
  m_TableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_TableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_TableWidget->setStyleSheet(QStringLiteral("selection-background-color:lightblue;"));
  // Every header readable whole in its stretched column.
  const QFontMetrics metrics(bold);
  int widest = 0;
  for (int c = 0; c < 4; ++c)
    widest = qMax(widest, metrics.horizontalAdvance(m_TableWidget->horizontalHeaderItem(c)->text()) + 24);
  header->setMinimumSectionSize(widest);
  m_TableWidget->setMinimumWidth(4 * widest + 2 * m_TableWidget->frameWidth());

  connect(m_btnAddUser, SIGNAL(clicked()), this, SLOT(onAddUserBtnClicked()));
  connect(m_btnDeleteUser, SIGNAL(clicked()), this, SLOT(onDeleteUserBtnClicked()));
  connect(m_btnEditUser, SIGNAL(clicked()), this, SLOT(onEditUserBtnClicked()));
  connect(m_btnSetAuthority, SIGNAL(clicked()), this, SLOT(onSetAuthorityBtnClicked()));
  connect(m_TableWidget, SIGNAL(itemClicked(QTableWidgetItem*)), this, SLOT(TableItemClicked(QTableWidgetItem*)));

  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { hint(text); });
  // A list read again that failed leaves no accounts of the earlier read
  // shown as the NVR's (as an answer that could not be read does not).
  m_guard->setReadFailedHandler([this] {
    m_TableWidget->setRowCount(0);
    m_TableWidget->clearContents();
    m_userList.clear();
  });
  m_pAddUserDlg = new QAddUserDlg(this, 1);
  m_pAuthorityUserDlg = new QAuthorityUserDlg(this);
  m_btnSetAuthority->hide();
}


void QSysCnfUserSetting::resetForDevice() {
  // Nothing of the previous NVR's accounts stays: no dialog still open on
  // one of them, no name that an edit or delete could send to this NVR.
  m_guard->reset();
  m_deleteWait.end();
  m_pAddUserDlg->hide();
  m_pAuthorityUserDlg->hide();
  // What a change given up told is of the NVR left.
  m_pAddUserDlg->messageBox()->hide();
  m_pAuthorityUserDlg->messageBox()->hide();
  m_TableWidget->setRowCount(0);
  m_TableWidget->clearContents();
  m_userList.clear();
  m_maxUserNum = 16;
}

bool QSysCnfUserSetting::sendChange(const QByteArray& text, std::function<void(int)> done) {
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (!dev || !m_guard->isRead() || m_guard->saving()) return false;
  // The NVR's answer to the change comes back to done through the exchange.
  const PageExchange::SaveStart start =
      m_guard->io().save(dev, nvrSet(2530, text), [this, done = std::move(done)](const RequestOutcome& o) {
        m_guard->updateControls();
        if (o.sent && done) done(nvrResultOf(o));
        // Unanswered, the change may still have been made: the list is read
        // again, so that it shows what the NVR holds, not the page's guess.
        if (o.sent && nvrUnanswered(nvrResultOf(o)) && !m_guard->reading()) m_guard->io().retry();
      });
  if (start != PageExchange::SaveStart::Sent) return false;
  m_guard->updateControls();
  return true;
}

QSysCnfUserSetting::~QSysCnfUserSetting() = default;

void QSysCnfUserSetting::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfUserSetting"));
  resize(563, 277);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setVerticalSpacing(9);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
  m_TableWidget = new QTableWidget(this);
  m_TableWidget->setObjectName(QStringLiteral("m_TableWidget"));
  gridLayout->addWidget(m_TableWidget, 0, 1, 1, 4);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(6);
  QMargins m = horizontalLayout->contentsMargins();
  horizontalLayout->setContentsMargins(m.left(), 0, m.right(), m.bottom());
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(tr(text));
    horizontalLayout->addWidget(b);
    return b;
  };
  m_btnAddUser = button("m_btnAddUser", QT_TR_NOOP("Add"));
  m_btnDeleteUser = button("m_btnDeleteUser", QT_TR_NOOP("Delete"));
  m_btnEditUser = button("m_btnEditUser", QT_TR_NOOP("Edit"));
  m_btnSetAuthority = button("m_btnSetAuthority", QT_TR_NOOP("Authority"));
  gridLayout->addLayout(horizontalLayout, 1, 1, 1, 4);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1, 1, 4);
  gridLayout->setColumnStretch(0, 1);
  for (int c = 1; c <= 4; ++c) gridLayout->setColumnStretch(c, 2);
  gridLayout->setColumnStretch(5, 1);
  setWindowTitle(tr("QSysCnfUserSetting"));
}

void QSysCnfUserSetting::hint(const QString& text) { nvrShowHint(m_host, tr("Hint"), text); }

void QSysCnfUserSetting::parseUserConfig(const char* xml) {
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (!dev) return;
  m_TableWidget->setRowCount(0);
  m_TableWidget->clearContents();
  m_userList.clear();

  nvrxml::Answer answer(xml);
  TiXmlElement* root = answer.element();
  // A list that was not read whole is not the NVR's: adding to it, or an
  // edit of one of its accounts, would act on accounts the NVR may not hold.
  if (!answer.ok()) {
    m_guard->markUnread();
    return;
  }
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next())
    if (std::strcmp(a->Name(), "MaxUserNum") == 0) {
      const int n = nvrxml::cInt(a->Value());
      if (n > 0) m_maxUserNum = n;
    }

  const QByteArray loginUser = fieldBytes(dev->user);
  int n = 0;
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (nvrxml::hasChildNodes(e)) continue;
    const int row = m_TableWidget->rowCount();
    m_TableWidget->insertRow(row);
    m_TableWidget->setItem(row, 0, new QTableWidgetItem(QString::number(n + 1)));
    auto info = std::make_shared<TNVR_UserInfo>();
    clearUserInfo(*info);
    bool dropped = false;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a && !dropped; a = a->Next()) {
      const QByteArray name = a->Name();
      const QByteArray value = a->Value();
      if (value == "Default") {
        dropped = true;
        break;
      }
      char(*field)[32] = nullptr;
      if (name == "Username")
        field = &info->Username;
      else if (name == "Password")
        field = &info->Password;
      else if (name == "LoginStat")
        field = &info->LoginStat;
      else if (name == "Status")
        field = &info->Status;
      else if (name == "Email")
        field = &info->Email;
      else if (name == "LocalAuthority")
        field = &info->LocalAuthority;
      else if (name == "RemoteAuthority")
        field = &info->RemoteAuthority;
      if (!field) continue;
      // An account whose texts do not fit its record is left out whole: a
      // cut name or password would make an edit or delete act on another one.
      if (!setUserField(*field, value)) {
        dropped = true;
        break;
      }
      if (name == "Username") {
        m_TableWidget->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(value)));
      } else if (name == "LoginStat") {
        QString shown = value == "3" ? tr("Remote") : value == "4" ? tr("NVR Locate") : QString();
        if (userField(info->Username) == loginUser) {
          shown = tr("Locate");
          setUserField(info->LoginStat, "5");
        }
        m_TableWidget->setItem(row, 2, new QTableWidgetItem(shown));
      } else if (name == "Status") {
        m_TableWidget->setItem(row, 3, new QTableWidgetItem(usableText(value)));
      }
    }
    if (dropped) {
      m_TableWidget->removeRow(row);
      continue;
    }
    m_userList.push_back(info);
    ++n;
  }
  m_guard->markRead();
}

void QSysCnfUserSetting::refreshTable() {
  m_TableWidget->setRowCount(0);
  for (size_t i = 0; i < m_userList.size(); ++i) {
    const TNVR_UserInfo& u = *m_userList[i];
    const int row = static_cast<int>(i);
    m_TableWidget->insertRow(row);
    m_TableWidget->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    m_TableWidget->setItem(row, 1, new QTableWidgetItem(userFieldText(u.Username)));
    m_TableWidget->setItem(row, 2, new QTableWidgetItem(loginStatText(userField(u.LoginStat))));
    m_TableWidget->setItem(row, 3, new QTableWidgetItem(usableText(userField(u.Status))));
  }
}

void QSysCnfUserSetting::setButtonsEnabled(bool enabled) {
  m_btnAddUser->setEnabled(enabled);
  m_btnDeleteUser->setEnabled(enabled);
  m_btnEditUser->setEnabled(enabled);
  m_btnSetAuthority->setEnabled(enabled);
}

void QSysCnfUserSetting::addUserInfo(TNVR_UserInfo info) {
  m_userList.push_back(std::make_shared<TNVR_UserInfo>(info));
  refreshTable();
}

void QSysCnfUserSetting::modifyUserInfo(TNVR_UserInfo info) {
  const QByteArray name = userField(info.Username);
  for (const UserPtr& u : m_userList)
    if (userField(u->Username) == name) {
      *u = info;
      refreshTable();
      return;
    }
}

bool QSysCnfUserSetting::selectedMatches(UserList* matches) {
  const QList<QTableWidgetItem*> selected = m_TableWidget->selectedItems();
  if (selected.isEmpty()) {
    hint(tr("Please select a user first!"));
    return false;
  }
  if (m_userList.empty()) return false;
  QTableWidgetItem* nameCell = m_TableWidget->item(selected.first()->row(), 1);
  if (!nameCell) return false;
  const QByteArray name = nameCell->text().toUtf8();
  for (const UserPtr& u : m_userList)
    if (userField(u->Username) == name) matches->push_back(u);
  return !matches->empty();
}

void QSysCnfUserSetting::onDeleteUserBtnClicked() {
  if (m_guard->saving()) return;
  UserList matches;
  if (!selectedMatches(&matches)) return;
  deleteUser(matches.front());
}

void QSysCnfUserSetting::onEditUserBtnClicked() {
  if (!m_guard->isRead()) {
    hint(NvrPageGuard::notReadYetText());
    return;
  }
  UserList matches;
  if (!selectedMatches(&matches)) return;
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  for (const UserPtr& u : matches) {
    m_pAddUserDlg->setUserInfo(u.get(), dev);
    m_pAddUserDlg->setMode(3);
    m_pAddUserDlg->show();
  }
}

void QSysCnfUserSetting::onSetAuthorityBtnClicked() {
  UserList matches;
  if (!selectedMatches(&matches)) return;
  for (const UserPtr& u : matches) {
    m_pAuthorityUserDlg->setUserInfo(u);
    m_pAuthorityUserDlg->loadAuthority();
    m_pAuthorityUserDlg->show();
  }
}

void QSysCnfUserSetting::onAddUserBtnClicked() {
  if (!m_guard->isRead()) {
    hint(NvrPageGuard::notReadYetText());
    return;
  }
  TNVR_UserInfo empty;
  clearUserInfo(empty);
  m_pAddUserDlg->setUserInfo(&empty, m_host ? m_host->nvrDevice() : nullptr);
  m_pAddUserDlg->setMode(1);
  m_pAddUserDlg->setMaxUsers(m_maxUserNum);
  m_pAddUserDlg->show();
}

void QSysCnfUserSetting::TableItemClicked(QTableWidgetItem* item) {
  if (!item) return;
  const bool first = item->row() == 0;
  m_btnDeleteUser->setEnabled(!first);
  m_btnEditUser->setEnabled(true);
  m_btnSetAuthority->setEnabled(!first);
}

QByteArray QSysCnfUserSetting::deleteRequest(const TNVR_UserInfo& info) {
  return QByteArray("<UserConfig>\r\n<Account\r\n") + nvrxml::attr("OperationType", "2") + "\r\n" +
         nvrxml::attr("Username", userField(info.Username)) + "\r\n/>\r\n</UserConfig>";
}

QByteArray QSysCnfUserSetting::changeRequest(int operationType, const TNVR_UserInfo& info) {
  QByteArray s = "<UserConfig>\r\n<Account\r\n";
  s += nvrxml::attr("OperationType", QByteArray::number(operationType)) + "\r\n";
  s += nvrxml::attr("Username", userField(info.Username)) + "\r\n";
  s += nvrxml::attr("Password", userField(info.Password)) + "\r\n";
  s += nvrxml::attr("Status", userField(info.Status)) + "\r\n";
  s += nvrxml::attr("LoginStat", userField(info.LoginStat)) + "\r\n";
  s += nvrxml::attr("Email", userField(info.Email)) + "\r\n";
  s += nvrxml::attr("LocalAuthority", userField(info.LocalAuthority)) + "\r\n";
  s += nvrxml::attr("RemoteAuthority", userField(info.RemoteAuthority)) + "\r\n";
  s += "/>\r\n</UserConfig>";
  return s;
}

bool QSysCnfUserSetting::deleteUser(const UserPtr& info) {
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (!dev || dev->loginHandle <= 0) {
    hint(tr("Please Login Device First!"));
    return false;
  }
  const QByteArray stat = userField(info->LoginStat);
  if (stat == "3" || stat == "4" || stat == "5") {
    hint(tr("Cannot delete online users!"));
    return false;
  }
  if (!m_guard->isRead()) {
    hint(NvrPageGuard::notReadYetText());
    return false;
  }
  // The row goes when the NVR has deleted the account, not before.
  const bool sent = sendChange(deleteRequest(*info), [this, info](int result) {
    m_deleteWait.end();
    if (result != 0) {
      hint(NvrPageGuard::failureText(tr("Delete User Fail"), result));
      return;
    }
    for (auto it = m_userList.begin(); it != m_userList.end(); ++it)
      if (*it == info) {
        m_userList.erase(it);
        break;
      }
    refreshTable();
  });
  if (!sent) {
    hint(tr("Delete User Fail"));
    return false;
  }
  // While the NVR has not answered, the page says so: Delete reads
  // "Saving…", and no button of the list sends another change.
  m_deleteWait.show({m_btnAddUser, m_btnDeleteUser, m_btnEditUser, m_btnSetAuthority}, m_btnDeleteUser);
  return true;
}
