#include "devicemanage/edit_client_dev_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "dialog_frame.h"
#include "dialog_look.h"
#include "dm_internal.h"
#include "ostradb/cms_db.h"
#include "widgets/line_edit_password.h"

using namespace devmanage;

void Ui_EditClientDevDlg::setupUi(QDialog* dlg) {
  if (dlg->objectName().isEmpty()) dlg->setObjectName(QStringLiteral("EditClientDevDlg"));
  dlg->resize(478, 421);
  verticalLayout_2 = new QVBoxLayout(dlg);
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  verticalLayout_2->setSpacing(6);
  verticalLayout_2->setContentsMargins(5, 5, 5, 5);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(6);
  m_lblTextTitle = new QLabel(dlg);
  m_lblTextTitle->setObjectName(QStringLiteral("m_lblTextTitle"));
  m_lblTextTitle->setMinimumHeight(27);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  horizontalLayout->addWidget(m_lblTextTitle);
  m_btnClose = new QPushButton(dlg);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setMinimumSize(21, 21);
  m_btnClose->setMaximumSize(21, 21);
  horizontalLayout->addWidget(m_btnClose);
  horizontalLayout->setStretch(0, 1);
  verticalLayout_2->addLayout(horizontalLayout);
  verticalLayout = new QVBoxLayout();
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(6);
  gridLayout = newFieldGrid();
  auto label = [&](QLabel*& l, const char* name, int row) {
    l = new QLabel(dlg);
    l->setObjectName(QLatin1String(name));
    gridLayout->addWidget(l, row, 0, 1, 1);
  };
  auto edit = [&](QLineEdit*& e, const char* name, int row) {
    e = new QLineEdit(dlg);
    e->setObjectName(QLatin1String(name));
    gridLayout->addWidget(e, row, 1, 1, 1);
  };
  auto combo = [&](QComboBox*& c, const char* name, int row) {
    c = new QComboBox(dlg);
    c->setObjectName(QLatin1String(name));
    gridLayout->addWidget(c, row, 1, 1, 1);
  };
  label(m_lblDevName, "m_lblDevName", 0);
  edit(m_DevNamelineEdit, "m_DevNamelineEdit", 0);
  label(m_lblIP, "m_lblIP", 1);
  edit(m_IPlineEdit, "m_IPlineEdit", 1);
  label(m_lblProtocol, "m_lblProtocol", 2);
  combo(m_ProtocolCmbBox, "m_ProtocolCmbBox", 2);
  label(m_lblVideoPort, "m_lblVideoPort", 3);
  edit(m_VideoPortlineEdit, "m_VideoPortlineEdit", 3);
  label(m_lblGroup, "m_lblGroup", 4);
  combo(m_GroupCmbBox, "m_GroupCmbBox", 4);
  label(m_lblUserName, "m_lblUserName", 5);
  edit(m_UserNamelineEdit, "m_UserNamelineEdit", 5);
  label(m_lblPassword, "m_lblPassword", 6);
  m_PassWdlineEdit = new QLineEditPassword(dlg);
  m_PassWdlineEdit->setObjectName(QStringLiteral("m_PassWdlineEdit"));
  gridLayout->addWidget(m_PassWdlineEdit, 6, 1, 1, 1);
  verticalLayout->addLayout(gridLayout);
  m_lblTextInfo = new QLabel(dlg);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  m_lblTextInfo->setWordWrap(true);
  verticalLayout->addWidget(m_lblTextInfo);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(6);
  horizontalLayout_2->setContentsMargins(0, 5, 20, 20);
  horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_OKBtn = new QPushButton(dlg);
  m_OKBtn->setObjectName(QStringLiteral("m_OKBtn"));
  horizontalLayout_2->addWidget(m_OKBtn);
  m_CancelBtn = new QPushButton(dlg);
  m_CancelBtn->setObjectName(QStringLiteral("m_CancelBtn"));
  horizontalLayout_2->addWidget(m_CancelBtn);
  verticalLayout->addLayout(horizontalLayout_2);
  verticalLayout->setStretch(0, 1);
  verticalLayout_2->addLayout(verticalLayout);
  verticalLayout_2->setStretch(1, 1);
  QWidget::setTabOrder(m_DevNamelineEdit, m_IPlineEdit);
  QWidget::setTabOrder(m_IPlineEdit, m_ProtocolCmbBox);
  QWidget::setTabOrder(m_ProtocolCmbBox, m_VideoPortlineEdit);
  QWidget::setTabOrder(m_VideoPortlineEdit, m_GroupCmbBox);
  QWidget::setTabOrder(m_GroupCmbBox, m_UserNamelineEdit);
  QWidget::setTabOrder(m_UserNamelineEdit, m_PassWdlineEdit);
  QWidget::setTabOrder(m_PassWdlineEdit, m_OKBtn);
  QWidget::setTabOrder(m_OKBtn, m_CancelBtn);
  QWidget::setTabOrder(m_CancelBtn, m_btnClose);
  retranslateUi(dlg);
}

void Ui_EditClientDevDlg::retranslateUi(QDialog* dlg) {
  dlg->setWindowTitle(EditClientDevDlg::tr("EditClientDevDlg"));
  m_lblTextTitle->setText(EditClientDevDlg::tr("Edit Device"));
  m_btnClose->setText(QString());
  m_lblDevName->setText(EditClientDevDlg::tr("Device name"));
  m_lblIP->setText(EditClientDevDlg::tr("IP"));
  m_lblProtocol->setText(EditClientDevDlg::tr("protocol"));
  m_lblVideoPort->setText(EditClientDevDlg::tr("Video Port"));
  m_lblGroup->setText(EditClientDevDlg::tr("Group"));
  m_lblUserName->setText(EditClientDevDlg::tr("User Name"));
  m_lblPassword->setText(EditClientDevDlg::tr("Password"));
  m_lblTextInfo->setText(QString());
  m_OKBtn->setText(EditClientDevDlg::tr("OK"));
  m_CancelBtn->setText(EditClientDevDlg::tr("Cancel"));
}

EditClientDevDlg::EditClientDevDlg(QWidget* parent) : DropShadowWidget(parent) {
  setupUi(this);
  applyDropShadow(this);
  skinCloseButton(m_btnClose, QStringLiteral("mw_closA.png"));
  connect(m_btnClose, &QPushButton::clicked, this, &EditClientDevDlg::onbtnCloseclicked);
  connect(m_OKBtn, &QPushButton::clicked, this, &EditClientDevDlg::onbtnOkClicked);
  connect(m_CancelBtn, &QPushButton::clicked, this, &EditClientDevDlg::onbtnCancleClicked);
  m_PassWdlineEdit->setEchoMode(QLineEdit::Password);
  // The same address[:port] as the add dialog takes.
  m_IPlineEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(deviceAddressPattern()), m_IPlineEdit));
  setNoCjkValidator(m_UserNamelineEdit);
  setNoCjkValidator(m_PassWdlineEdit);
  m_UserNamelineEdit->setMaxLength(31);
  m_PassWdlineEdit->setMaxLength(31);
  m_VideoPortlineEdit->setValidator(new QIntValidator(0, 65535, this));
  loadGroups();
  m_ProtocolCmbBox->addItem(QStringLiteral("ZEL"), 0);
  m_ProtocolCmbBox->addItem(QStringLiteral("ONVIF"), 1);
  connect(m_ProtocolCmbBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &EditClientDevDlg::slotProtocolCmbBoxCurIndexChanged);
  explainAddressFields(m_IPlineEdit, m_VideoPortlineEdit, false);
}

EditClientDevDlg::~EditClientDevDlg() = default;

void EditClientDevDlg::loadGroups() {
  QStringList names;
  if (DeviceRegistry* reg = registry()) reg->getGroupNames(&names, false);
  m_GroupCmbBox->addItems(names);
  m_GroupCmbBox->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void EditClientDevDlg::setDevInfo(ORV_DEV_INFO* record) {
  m_dev = record;
  resetInputs({m_DevNamelineEdit, m_IPlineEdit, m_UserNamelineEdit, m_PassWdlineEdit}, m_lblTextInfo);
  if (!record) return;
  m_DevNamelineEdit->setText(fieldText(record->devName));
  m_IPlineEdit->setText(fieldText(record->key));
  m_VideoPortlineEdit->setText(QString::number(record->rtspPort));
  const int g = m_GroupCmbBox->findText(fieldText(record->groupName));
  if (g >= 0) m_GroupCmbBox->setCurrentIndex(g);
  m_UserNamelineEdit->setText(fieldText(record->user));
  m_PassWdlineEdit->setText(fieldText(record->password));
  const bool hideProtocol = record->type == 4 || record->type == 1 || isMultiChannelDevice(record);
  m_lblProtocol->setVisible(!hideProtocol);
  m_ProtocolCmbBox->setVisible(!hideProtocol);
  if (record->type == 4 || record->type == 8) {
    m_lblVideoPort->setText(tr("Port"));
    m_ProtocolCmbBox->setCurrentIndex(1);
  } else {
    m_lblVideoPort->setText(tr("Video Port"));
    m_ProtocolCmbBox->setCurrentIndex(0);
  }
  explainAddressFields(nullptr, m_VideoPortlineEdit, record->type == 4 || record->type == 8);
}

void EditClientDevDlg::slotProtocolCmbBoxCurIndexChanged(int) {
  if (!m_dev) return;
  const int data = m_ProtocolCmbBox->currentData().toInt();
  if (data == 1) {
    m_VideoPortlineEdit->setText(isOnvifOrRtspDevice(m_dev) ? QString::number(m_dev->rtspPort) : QStringLiteral("80"));
    m_lblVideoPort->setText(tr("Port"));
    explainAddressFields(nullptr, m_VideoPortlineEdit, true);
  } else if (data == 0) {
    m_VideoPortlineEdit->setText(isOnvifOrRtspDevice(m_dev) ? QStringLiteral("554") : QString::number(m_dev->rtspPort));
    m_lblVideoPort->setText(tr("Video Port"));
    explainAddressFields(nullptr, m_VideoPortlineEdit, false);
  }
}

void EditClientDevDlg::onbtnOkClicked() {
  if (!m_dev) return;
  DbDevInfo stored;
  std::memset(&stored, 0, sizeof stored);
  stored.id = m_dev->dbId;
  // The stored row is found by its key and device ID alone, and every other
  // column of it is written from the new row: the old row needs no column
  // read from the database (its display name there plays no part).
  fitText(stored.key, fieldBytes(m_dev->key));
  fitText(stored.devId, fieldBytes(m_dev->devId));
  fitText(stored.groupName, fieldBytes(m_dev->groupName));
  stored.type = m_dev->type;
  fitText(stored.user, fieldBytes(m_dev->user));
  fitText(stored.password, fieldBytes(m_dev->password));
  fitText(stored.playStatusText, QByteArray::fromStdString(m_dev->playStatusText));
  stored.devPort = m_dev->devPort;
  stored.rtspPort = m_dev->rtspPort;
  stored.channelMode = isSingleDevice(m_dev) ? ((m_dev->feature & 1) ? 2 : 1) : 0;

  const QString name = m_DevNamelineEdit->text(), typed = m_IPlineEdit->text();
  const QString user = m_UserNamelineEdit->text(), password = m_PassWdlineEdit->text();
  const QString group = m_GroupCmbBox->currentText(), port = m_VideoPortlineEdit->text();
  if (name.isEmpty() || typed.isEmpty() || password.isEmpty() || user.isEmpty() || group.isEmpty() ||
      port.isEmpty()) {
    m_lblTextInfo->setText(tr("The Device information is incomplete, please confirm"));
    return;
  }
  // One check and one form for the address, as when the device was added.
  const QString address = normalizedDeviceAddress(typed);
  int addressPort = 0;
  if (address.isEmpty() || !splitDeviceAddress(address, nullptr, &addressPort)) {
    m_lblTextInfo->setText(tr("Input is not legal"));
    return;
  }
  DbDevInfo changed = stored;
  fitText(changed.name, name.toUtf8());
  fitText(changed.key, address.toUtf8());
  fitText(changed.password, password.toUtf8());
  fitText(changed.user, user.toUtf8());
  fitText(changed.groupName, group.toUtf8());
  int portValue = 0;
  if (!parsePortField(port, &portValue)) {
    m_lblTextInfo->setText(tr("Input is not legal"));
    return;
  }
  changed.rtspPort = portValue;
  const QByteArray storedKey = fieldBytes(stored.key);
  const bool addressChanged = address.toUtf8() != storedKey;
  if (addressChanged) {
    if (DeviceRegistry* reg = registry()) {
      DeviceRegistry::DevInfoPtrMap map;
      reg->getDevInfoPtrMap(&map, false);
      for (auto it = map.begin(); it != map.end(); ++it) {
        const ORV_DEV_INFO* other = it.value().get();
        if (!other || fieldBytes(other->key) == storedKey) continue;
        if (fieldText(other->key) == address || normalizedDeviceAddress(fieldText(other->key)) == address) {
          m_lblTextInfo->setText(tr("The device has exist, please comfirm!"));
          return;
        }
      }
    }
  }
  if (m_dev->type == 0 || m_dev->type == 8) {
    if (m_ProtocolCmbBox->currentData().toInt() == 1) {
      changed.devPort = changed.rtspPort;
      changed.type = 8;
    } else {
      changed.devPort = 8091;
      changed.type = 0;
    }
  }
  // A port in the address is where the device answers.
  if (addressChanged && addressPort > 0) changed.devPort = addressPort;
  const int saved = cms_db_modifyDevice(g_localUserName, &stored, &changed, 0);
  if (saved == 0) {
    fitText(m_dev->devName, name.toUtf8());
    fitText(m_dev->password, password.toUtf8());
    fitText(m_dev->user, user.toUtf8());
    fitText(m_dev->groupName, group.toUtf8());
    m_dev->rtspPort = changed.rtspPort;
    m_dev->devPort = changed.devPort;
    m_dev->type = changed.type;
    if (addressChanged) {
      m_dev->addressChanged = true;
      fitText(m_dev->newAddress, address.toUtf8());
    }
    accept();
    return;
  }
  // The database kept the old row: the dialog says so and stays open. A
  // device deleted while the dialog was open has no row left to change.
  m_lblTextInfo->setText(saved == CMS_DB_ERR_NOT_FOUND ? tr("The device is no longer in the device list, nothing was saved")
                                                       : tr("The device could not be saved, please try again"));
}

void EditClientDevDlg::onbtnCancleClicked() {
  m_lblTextInfo->setText(tr(""));
  reject();
}

void EditClientDevDlg::onbtnCloseclicked() {
  m_lblTextInfo->setText(tr(""));
  reject();
  close();
}

void EditClientDevDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintDialogBody(this, 5, true);
}
