#include "sy_account_widget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QSet>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/globals.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"
#include "core/log_categories.h"

namespace {

const char* const kGroups[] = {QT_TRANSLATE_NOOP("QWidget", "Administrator"), QT_TRANSLATE_NOOP("QWidget", "Operator"),
                               QT_TRANSLATE_NOOP("QWidget", "Viewer")};
const char* const kStatuses[] = {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")};

QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }

// The device keeps each text in a field of 31 bytes.
constexpr int kFieldBytes = 31;
bool fits(const QString& text) { return text.toUtf8().size() <= kFieldBytes; }

}  // namespace

SY_Account_Widget::SY_Account_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

SY_Account_Widget::~SY_Account_Widget() = default;

void SY_Account_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(203);
}

void SY_Account_Widget::initUI() {
  if (m_built) return;
  m_built = true;
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setContentsMargins(5, 5, 5, 5);
  m_grpAccount = new QGroupBox(tr("Account Manage"), this);
  m_grpAccount->setFixedSize(550, 400);
  m_grpAccount->setContentsMargins(0, 0, 0, 0);
  m_grpAccount->setStyleSheet("QGroupBox::title{color:green;}");

  m_model = new QStandardItemModel(this);
  m_model->setHorizontalHeaderLabels({tr("Username"), tr("User Group"), tr("User status")});
  m_tableView = new QTableView(this);
  m_tableView->setModel(m_model);
  m_tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_tableView->verticalHeader()->hide();
  m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_tableView->horizontalHeader()->setSortIndicatorShown(true);
  m_tableView->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  m_tableView->horizontalHeader()->setSectionsClickable(true);
  connect(m_tableView, &QTableView::clicked, this, &SY_Account_Widget::on_DevtableView_Clicked);
  auto* horizontalLayout = new QHBoxLayout();
  horizontalLayout->setContentsMargins(20, 10, 30, 0);
  horizontalLayout->addWidget(m_tableView);

  m_radioAdd = new QRadioButton(tr("Add User"), this);
  m_radioDel = new QRadioButton(tr("Delete User"), this);
  m_radioEdit = new QRadioButton(tr("Modify User"), this);
  m_buttonGroup = new QButtonGroup(this);
  m_buttonGroup->addButton(m_radioAdd, 0);
  m_buttonGroup->addButton(m_radioDel, 1);
  m_buttonGroup->addButton(m_radioEdit, 2);
  m_radioAdd->setChecked(true);
  connect(m_radioAdd, &QRadioButton::clicked, this, &SY_Account_Widget::onRadioSyAddBtnClicked);
  connect(m_radioDel, &QRadioButton::clicked, this, &SY_Account_Widget::onRadioSyDelBtnClicked);
  connect(m_radioEdit, &QRadioButton::clicked, this, &SY_Account_Widget::onRadioSyEditBtnClicked);
  auto* horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setContentsMargins(20, 0, 30, 0);
  for (QRadioButton* r : {m_radioAdd, m_radioDel, m_radioEdit}) {
    horizontalLayout_2->addWidget(r);
    horizontalLayout_2->addWidget(new QLabel(this));
  }
  horizontalLayout_2->addStretch();

  auto field = [this](bool password) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(16);
    e->setFixedWidth(200);
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
  };
  m_lineEditUser = field(false);
  m_lineEditPassword = field(true);
  m_lineEditConfirm = field(true);
  m_cbxGroup = new QComboBox(this);
  for (const char* g : kGroups) m_cbxGroup->addItem(item(g));
  m_cbxGroup->setFixedWidth(200);
  m_cbxStatus = new QComboBox(this);
  for (const char* s : kStatuses) m_cbxStatus->addItem(item(s));
  m_cbxStatus->setFixedWidth(200);
  auto* gridLayout = new QGridLayout();
  gridLayout->setContentsMargins(20, 0, 20, 0);
  gridLayout->setAlignment(Qt::AlignTop);
  const QString labels[] = {tr("Username"), tr("Password"), tr("Confirm Password"), tr("User Group"), tr("User Status")};
  QWidget* inputs[] = {m_lineEditUser, m_lineEditPassword, m_lineEditConfirm, m_cbxGroup, m_cbxStatus};
  auto* spacer = new QLabel(this);
  for (int row = 0; row < 5; ++row) {
    gridLayout->addWidget(new QLabel(labels[row], this), row, 0);
    gridLayout->addWidget(inputs[row], row, 1);
  }
  gridLayout->addWidget(spacer, 0, 2, 1, 2);
  gridLayout->setColumnStretch(2, 1);

  auto* groupLayout = new QVBoxLayout(m_grpAccount);
  groupLayout->addLayout(horizontalLayout);
  groupLayout->addLayout(horizontalLayout_2);
  groupLayout->addLayout(gridLayout);
  groupLayout->addStretch(1);
  // 550 x 400, wider where a translated row needs it.
  m_grpAccount->setFixedSize(QSize(550, 400).expandedTo(m_grpAccount->minimumSizeHint()));

  m_btnSave = new PushButton(this);
  m_btnSave->setText(tr("Save"));
  m_btnSave->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
  fitButtonSize(m_btnSave, 75, 23);
  connect(m_btnSave, &QPushButton::clicked, this, &SY_Account_Widget::onSaveBtnClicked);
  verticalLayout->addWidget(m_grpAccount);
  verticalLayout->addWidget(m_btnSave);
  verticalLayout->addWidget(new QWidget(this));
  verticalLayout->addSpacing(20);
  verticalLayout->addStretch();
  setButtonFixedSize(m_btnSave);
}

void SY_Account_Widget::onRefreshUI(const QString& xml, int /*code*/) {
  initUI();
  m_model->removeRows(0, m_model->rowCount());
  m_accounts.clear();
  m_listRead = false;
  QDomDocument doc;
  if (!doc.setContent(xml)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("UserConfig") || !namesAreUnique(root)) return;
  m_listRead = true;
  for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() != QLatin1String("Account")) continue;
    Account a{e.attribute("Username"), e.attribute("Password"), e.attribute("Group"), e.attribute("Status")};
    // The list's texts are the combo boxes' own (their catalogue context).
    QString groupText;
    for (const char* g : kGroups)
      if (a.group == QLatin1String(g)) groupText = item(g);
    const QString statusText = item(a.status == QLatin1String("Enable") ? kStatuses[1] : kStatuses[0]);
    m_model->appendRow({new QStandardItem(a.userName), new QStandardItem(groupText), new QStandardItem(statusText)});
    m_accounts.insert(a.userName, a);  // each name once (namesAreUnique)
  }
}

void SY_Account_Widget::on_DevtableView_Clicked(const QModelIndex& index) {
  if (!m_built || index.row() < 0 || index.column() < 0 || !index.model()) return;
  const int mode = m_buttonGroup->checkedId();
  if (mode != 1 && mode != 2) return;
  const QString name = index.model()->index(index.row(), 0).data().toString();
  m_lineEditUser->setText(name);
  auto it = m_accounts.constFind(name);
  if (it == m_accounts.constEnd()) return;
  m_lineEditPassword->setText(it->password);
  m_lineEditConfirm->setText(it->password);
  const int g = m_cbxGroup->findText(index.model()->index(index.row(), 1).data().toString());
  if (g >= 0) m_cbxGroup->setCurrentIndex(g);
  const int s = m_cbxStatus->findText(index.model()->index(index.row(), 2).data().toString());
  if (s >= 0) m_cbxStatus->setCurrentIndex(s);
}

void SY_Account_Widget::onRadioSyAddBtnClicked() {
  if (!m_built) return;
  for (QWidget* w : std::initializer_list<QWidget*>{m_lineEditUser, m_lineEditPassword, m_lineEditConfirm, m_cbxGroup,
                                                    m_cbxStatus})
    w->setEnabled(true);
  m_lineEditUser->clear();
  m_lineEditPassword->clear();
  m_lineEditConfirm->clear();
  m_cbxGroup->setCurrentIndex(0);
  m_cbxStatus->setCurrentIndex(0);
}

void SY_Account_Widget::onRadioSyDelBtnClicked() {
  if (!m_built) return;
  for (QWidget* w : std::initializer_list<QWidget*>{m_lineEditUser, m_lineEditPassword, m_lineEditConfirm, m_cbxGroup,
                                                    m_cbxStatus})
    w->setEnabled(false);
}

void SY_Account_Widget::onRadioSyEditBtnClicked() {
  if (!m_built) return;
  m_lineEditUser->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{m_lineEditPassword, m_lineEditConfirm, m_cbxGroup, m_cbxStatus})
    w->setEnabled(true);
}

QString SY_Account_Widget::userConfigText(const QList<Account>& accounts) {
  const QString crlf = QStringLiteral("\r\n");
  // Texts are escaped, so that a quote in a password cannot end its attribute.
  auto line = [&](const char* name, const QString& value) {
    return crlf + QLatin1String(name) + "=\"" + value.toHtmlEscaped() + "\"";
  };
  QString text = QStringLiteral("<UserConfig>");
  for (const Account& a : accounts)
    text += crlf + "<Account" + line("Username", a.userName) + line("Password", a.password) + line("Group", a.group) +
            line("Status", a.status) + crlf + "/>";
  return text + crlf + "</UserConfig>";
}

void SY_Account_Widget::refuse(const QString& text) {
  QMessageBox::information(this, tr("Error"), text, QMessageBox::Ok);
}

bool SY_Account_Widget::acceptsAnswer(const QString& xml, int) const {
  QDomDocument doc;
  return doc.setContent(xml) && doc.documentElement().tagName() == QLatin1String("UserConfig") &&
         namesAreUnique(doc.documentElement());
}

bool SY_Account_Widget::namesAreUnique(const QDomElement& root) {
  // A camera logs a user in by name, so a name it lists twice is no account
  // list it keeps: a save would write back one record for the two.
  QSet<QString> names;
  for (QDomElement e = root.firstChildElement(QStringLiteral("Account")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("Account"))) {
    const QString name = e.attribute(QStringLiteral("Username"));
    if (names.contains(name)) return false;
    names.insert(name);
  }
  return true;
}

// The list is sent whole; the device's answer decides, and a list it took
// is read again (the dialog asks for it after answer 223).
int SY_Account_Widget::send(const QList<Account>& accounts) {
  return m_io.saveSet(m_device, 223, m_channel, userConfigText(accounts).toUtf8(),
                  {tr("Error"), tr("Configuration failure"), tr("Success"), tr("Configuration successe")});
}

bool SY_Account_Widget::checkListRead() {
  if (m_listRead) return true;
  refuse(tr("The account list has not been read from the device, so nothing was changed."));
  return false;
}

void SY_Account_Widget::onSaveBtnClicked() {
  if (!m_built || !checkListRead()) return;
  switch (m_buttonGroup->checkedId()) {
    case 0: addUser(); break;
    case 1: deleteUser(); break;
    case 2: modifyUser(); break;
    default: break;
  }
}

void SY_Account_Widget::addUser() {
  const QString name = m_lineEditUser->text(), password = m_lineEditPassword->text(),
                confirm = m_lineEditConfirm->text();
  if (name.isEmpty() || password.isEmpty() || confirm.isEmpty())
    return refuse(tr("The information added to the user is incomplete, please confirm!"));
  if (password != confirm) return refuse(tr("The input user password is not consistent, please confirm!"));
  if (m_accounts.contains(name)) return refuse(tr("The added user has already existed, please confirm!"));
  if (!fits(name) || !fits(password)) return refuse(tr("The user name or password is too long, please confirm!"));
  const Account added{name, password, QLatin1String(kGroups[qBound(0, m_cbxGroup->currentIndex(), 2)]),
                      QLatin1String(kStatuses[qBound(0, m_cbxStatus->currentIndex(), 1)])};
  qCDebug(lcRemoteCfg) << "SY_Account_Widget: adding a user";
  QList<Account> list = m_accounts.values();
  list << added;
  send(list);
}

void SY_Account_Widget::deleteUser() {
  const QString name = m_lineEditUser->text();
  if (!m_accounts.contains(name)) return refuse(tr("Please select the user to delete!"));
  if (name == QLatin1String("admin")) return refuse(tr("Cannot delete your own user, please confirm!"));
  qCDebug(lcRemoteCfg) << "SY_Account_Widget: deleting a user";
  QList<Account> list;
  for (const Account& a : m_accounts)
    if (a.userName != name) list << a;
  send(list);
}

void SY_Account_Widget::modifyUser() {
  const QString name = m_lineEditUser->text(), password = m_lineEditPassword->text(),
                confirm = m_lineEditConfirm->text();
  if (name.isEmpty()) return refuse(tr("Please select the user to edit!"));
  if (password.isEmpty() || confirm.isEmpty())
    return refuse(tr("The information modifyed to the user is incomplete, please confirm!"));
  if (password != confirm) return refuse(tr("The input user password is not consistent, please confirm!"));
  auto it = m_accounts.find(name);
  if (it == m_accounts.end()) return refuse(tr("User does not exist, please confirm!"));
  const QString group = QLatin1String(kGroups[qBound(0, m_cbxGroup->currentIndex(), 2)]);
  const QString status = QLatin1String(kStatuses[qBound(0, m_cbxStatus->currentIndex(), 1)]);
  if (name == QLatin1String("admin") && (group != it->group || status == QLatin1String("Disable")))
    return refuse(tr("Can't modify user [User Group] and [User Status], please confirm!"));
  if (!fits(password)) return refuse(tr("The user name or password is too long, please confirm!"));
  qCDebug(lcRemoteCfg) << "SY_Account_Widget: modifying a user";
  QMap<QString, Account> changed = m_accounts;
  changed[name] = Account{name, password, group, status};
  send(changed.values());
}

void SY_Account_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}
