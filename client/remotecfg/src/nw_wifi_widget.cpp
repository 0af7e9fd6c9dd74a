/*
 * Shows a device's Wi-Fi settings as a form beside a table of access points found by a search, and
 * saves the form. Data passes through the shared RemoteCfgData: onRefreshUI fills the table from
 * it for code 1050 and the form for other codes. Clicking a table row copies that access point
 * into the form, and buildRequest merges the form with the stored values into the XML that Save
 * sends. The start-up, encryption, DHCP and ping boxes enable or disable the rows that depend on
 * them through their slots, so the order in which code sets these boxes matters.
 */
#include "nw_wifi_widget.h"

#include "core/log_secret.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "app/client_config.h"
#include "nw_common.h"
#include "remotecfg/rc_limits.h"
#include "remotecfg/remote_cfg_data.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"
#include "core/log_categories.h"

using namespace nwpage;

namespace {

// Shown untranslated, because buildRequest sends the chosen text itself as Region.
const char* const kRegions[] = {"AG", "AR", "AW", "AU", "AT", "BS", "BB", "BM", "BR", "BE", "BG", "CA", "KY", "CL", "CN",
                                "CO", "CR", "CY", "CZ", "DK", "DO", "EC", "SV", "FI", "FR", "DE", "GR", "GU", "GT", "HT",
                                "HN", "HK", "HU", "IS", "IN", "ID", "IE", "IL", "IT", "JP", "JO", "LV", "LI", "LT", "LU",
                                "MY", "MT", "MA", "MX", "NL", "NZ", "NO", "PE", "PT", "PL", "RO", "RU", "SA", "CS", "SG",
                                "SK", "SI", "ZA", "KR", "ES", "SE", "CH", "TW", "TR", "GB", "UA", "AE", "US", "VE"};
// The position in this list is the number the device uses for MacMode: "4" stands for 802.11g.
// Reordering the entries would change what is read and sent.
const char* const kMacModes[] = {"802.11b/g", "802.11b",       "802.11a", "802.11a/b/g", "802.11g",
                                 "802.11a/b/g/n", "802.11n", "802.11g/n", "802.11a/n", "802.11b/g/n"};

QString s(const std::string& v) { return QString::fromStdString(v); }
// Gives 0 for empty or non-numeric text, so callers for whom 0 is a valid value must test for
// empty text first.
int number(const std::string& v) { return QString::fromStdString(v).toInt(); }
// Text that the list lacks leaves the current choice as it was.
void selectText(QComboBox* c, const QString& text) {
  const int i = c->findText(text);
  if (i >= 0) c->setCurrentIndex(i);
}

}  // namespace

NW_WiFi_Widget::NW_WiFi_Widget(ORV_DEV_INFO* dev, QWidget* parent, bool showSearch) : RemoteCfg_Widget(dev, parent) {
  // Lists whose text goes into the request, such as the key index and the ping interval, are made
  // with translate off; a translated text would otherwise be sent to the device.
  auto makeCombo = [this](std::initializer_list<const char*> items, bool translate) {
    auto* c = new QComboBox(this);
    for (const char* t : items) c->addItem(translate ? item(t) : QString::fromLatin1(t));
    c->setFixedWidth(150);
    return c;
  };
  auto makeEdit = [this](bool password, bool ipv4) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(31);
    e->setFixedWidth(150);
    if (password) e->setEchoMode(QLineEdit::Password);
    // The edit is the validator's parent, so the two are deleted together.
    if (ipv4) e->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kIpv4Pattern)), e));
    return e;
  };
  m_controls[StartUp] = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")}, true);
  m_controls[WorkMode] = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Station")}, true);
  m_controls[Essid] = makeEdit(false, false);
  edit(Essid)->setPlaceholderText(QStringLiteral("abc"));
  auto* macMode = new QComboBox(this);
  for (const char* m : kMacModes) macMode->addItem(QString::fromLatin1(m));
  macMode->setFixedWidth(150);
  m_controls[MacMode] = macMode;
  auto* region = new QComboBox(this);
  for (const char* r : kRegions) region->addItem(QString::fromLatin1(r));
  region->setFixedWidth(150);
  m_controls[Region] = region;
  auto* rate = new QComboBox(this);
  // Items 0 to 15 are the MCS rates, so index and rate number agree; item 16 is Auto. onReloadUI
  // and buildRequest both count on these positions.
  for (int i = 0; i < 16; ++i) rate->addItem(QStringLiteral("MCS%1").arg(i));
  rate->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Auto")));
  rate->setFixedWidth(150);
  m_controls[Rate] = rate;
  m_controls[Encryption] = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Unencrypted"), QT_TRANSLATE_NOOP("QWidget", "WPA"),
                                  QT_TRANSLATE_NOOP("QWidget", "WEP")},
                                 true);
  m_controls[KeyType] = makeCombo({}, false);
  m_controls[AuthMode] = makeCombo({}, false);
  m_controls[SecretKey] = makeEdit(true, false);
  edit(SecretKey)->setText(
      ClientConfig::getInstance()->value("DEFAULT_CONFIG/WifiDefaultKey", QStringLiteral("907315")).toString());
  m_controls[KeyIndex] = makeCombo({"1", "2", "3", "4"}, false);
  m_controls[Dhcp] = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")}, true);
  m_controls[IpAddress] = makeEdit(false, true);
  m_controls[NetMask] = makeEdit(false, true);
  m_controls[Gateway] = makeEdit(false, true);
  m_controls[PingDog] = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")}, true);
  m_controls[PingAddress] = makeEdit(false, true);
  m_controls[PingInterval] = makeCombo({"3", "5", "10", "20", "30", "40", "50", "60"}, false);
  m_controls[MaxTimeout] = makeCombo({"10", "20", "30"}, false);
  // Matches the first entries of the boxes above: with Unencrypted and the ping monitor on
  // Disable, these rows have no use yet. The slots that would do this are not connected at this
  // point.
  for (int r : {KeyType, AuthMode, SecretKey, KeyIndex, PingAddress, PingInterval, MaxTimeout})
    m_controls[r]->setEnabled(false);

  // In the order of the row constants, since the same index picks the caption, the control and the
  // grid row.
  const QString captions[RowCount] = {
      tr("Start-up wifi"),        tr("Working mode"),      tr("ESSID"),          tr("Mac Mode"),
      tr("Channel region"),       tr("Communication rate"), tr("Encryption method"), tr("Key type"),
      tr("Authentication mode"),  tr("Secret key"),        tr("Key index"),      tr("DHCP Function"),
      tr("IP Address"),           tr("Net Mask"),          tr("Gateway"),        tr("Start-up ping monitor dogs"),
      tr("The IP address of Ping"), tr("Ping time interval"), tr("Maximum timeout times")};
  auto* grid = new QGridLayout();
  grid->setContentsMargins(20, 0, 10, 0);
  auto* filler = new QLabel(QString(), this);
  for (int r = 0; r < RowCount; ++r) {
    grid->addWidget(new QLabel(captions[r], this), r, 0);
    grid->addWidget(m_controls[r], r, 1);
    grid->addWidget(filler, r, 2, 1, 2);
  }

  using Slot = void (NW_WiFi_Widget::*)(int);
  // Each row listed must hold a combo box, because combo() gives null for a line edit and the
  // connection would then fail.
  const std::pair<int, Slot> handlers[] = {
      {StartUp, &NW_WiFi_Widget::onClickedComboBoxStartWiFi},         {WorkMode, &NW_WiFi_Widget::onClickedComboBoxWorkMode},
      {MacMode, &NW_WiFi_Widget::onClickedComboBoxMacMode},           {Region, &NW_WiFi_Widget::onClickedComboBoxChannelRegion},
      {Rate, &NW_WiFi_Widget::onClickedComboBoxTrafficRate},          {AuthMode, &NW_WiFi_Widget::onClickedComboBoxAuthMode},
      {KeyIndex, &NW_WiFi_Widget::onClickedComboBoxKeyIndex},         {PingDog, &NW_WiFi_Widget::onClickedComboBoxStartPingDog},
      {KeyType, &NW_WiFi_Widget::onClickedComboBoxKeyType},           {Encryption, &NW_WiFi_Widget::onClickedComboBoxEncryptMethod},
      {PingInterval, &NW_WiFi_Widget::onClickedComboBoxPingInterval}, {MaxTimeout, &NW_WiFi_Widget::onClickedComboBoxMaxTimeOutCount},
      {Dhcp, &NW_WiFi_Widget::onClickedComboBoxDHCPFunc}};
  // Connected only after the boxes are filled: adding the first item to an empty box changes its
  // index, and the slots would otherwise run while the page is half built.
  for (const auto& sl : handlers) connect(combo(sl.first), QOverload<int>::of(&QComboBox::currentIndexChanged), this, sl.second);

  // The search column.
  m_model = new QStandardItemModel(0, 4, this);
  m_model->setHorizontalHeaderLabels({tr("SSID"), tr("Signal quality"), tr("Encryption type"), tr("Signal intensity")});
  for (int c = 0; c < 4; ++c) m_model->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_table = new QTableView(this);
  m_table->setModel(m_model);
  m_table->setFixedSize(340, 500);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->hide();
  const int widths[4] = {150, 60, 70, 60};
  for (int c = 0; c < 4; ++c) m_table->setColumnWidth(c, widths[c]);
  // The header is made clickable by hand and the view's own sorting stays off, so onWifiSearchSort
  // alone decides the column and the direction.
  m_table->horizontalHeader()->setSectionsClickable(true);
  m_table->horizontalHeader()->setSortIndicatorShown(true);
  m_table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &NW_WiFi_Widget::onWifiSearchSort);
  connect(m_table, &QTableView::clicked, this, &NW_WiFi_Widget::onTableViewClicked);
  m_lblHint = new QLabel(tr("Click the search available WiFi access point, double click the list for automatic filling"),
                         this);
  m_lblHint->setWordWrap(true);
  m_lblHint->setFixedWidth(340);
  // Stays hidden until fillSearchTable finds that the stored list was cut off at kRcMaxWifiAps
  // entries.
  m_lblMore = new QLabel(tr("The device found more access points than the list shows: the first %1 are listed.")
                             .arg(kRcMaxWifiAps),
                         this);
  m_lblMore->setWordWrap(true);
  m_lblMore->setFixedWidth(340);
  m_lblMore->hide();
  m_btnSearch = makeButton(this, tr("Search"));
  connect(m_btnSearch, &QPushButton::clicked, this, &NW_WiFi_Widget::onSearchWifiBtnClicked);
  auto* search = new QVBoxLayout();
  search->setContentsMargins(0, 0, 30, 0);
  search->addWidget(m_table);
  search->addWidget(m_lblMore);
  search->addStretch();
  search->addWidget(m_lblHint);
  search->addWidget(m_btnSearch);
  search->addWidget(new QLabel(QString(), this));
  search->addStretch();
  // The search controls are hidden rather than left out, so the code that fills and reads the
  // table needs no null checks.
  if (!showSearch) {
    m_table->hide();
    m_lblHint->hide();
    m_btnSearch->hide();
  }

  auto* group = new QGroupBox(tr("WiFi Setup"), this);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->addLayout(grid);
  row->addLayout(search);
  row->addStretch(1);
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_WiFi_Widget::onSaveBtnClicked);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(group);
  layout->addWidget(m_btnSave);
  layout->addWidget(new QWidget(this));
  layout->addSpacing(20);
}

NW_WiFi_Widget::~NW_WiFi_Widget() = default;

// combo() and edit() give null when the row holds the other kind of control. The callers use the
// result without a test, so they must name a row of the right kind.
QComboBox* NW_WiFi_Widget::combo(int row) const { return qobject_cast<QComboBox*>(control(row)); }
QLineEdit* NW_WiFi_Widget::edit(int row) const { return qobject_cast<QLineEdit*>(control(row)); }

void NW_WiFi_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  // The search results belong to the device shown before, so the list and its cut-off mark are
  // reset together before the new settings are read.
  RemoteCfgData::getInstance()->wifiApList.clear();
  RemoteCfgData::getInstance()->wifiApListCut = false;
  readSettings(306);
}

// A search result fills the table only, so values typed into the form survive a search.
void NW_WiFi_Widget::onRefreshUI(int code) {
  if (code == 1050)
    fillSearchTable();
  else
    onReloadUI();
}

// Starts at WorkMode to leave the start-up box usable; otherwise Wi-Fi could not be switched on
// again from the page.
void NW_WiFi_Widget::setAllControlsEnabled(bool on) {
  for (int r = WorkMode; r < RowCount; ++r) m_controls[r]->setEnabled(on);
}

// The device counts keys from 1 and the box from 0: a stored "3" selects index 2. Empty text reads
// as 0, falls outside 1 to 4 and leaves the box alone.
void NW_WiFi_Widget::selectStoredKeyIndex() {
  const int k = number(RemoteCfgData::getInstance()->wepEncrypt.KeyIndex);
  if (k >= 1 && k <= 4) combo(KeyIndex)->setCurrentIndex(k - 1);
}

// The key type and authentication lists for an encryption method (emptied first).
void NW_WiFi_Widget::fillEncryption(int method) {
  QComboBox *type = combo(KeyType), *auth = combo(AuthMode);
  type->clear();
  auth->clear();
  // 0 is Unencrypted, 1 is WPA, and the last branch handles WEP. The first entry added to each
  // list becomes the current one, so a caller that wants another must select it after this call.
  if (method == 0) {
    for (int r : {KeyType, AuthMode, SecretKey, KeyIndex}) m_controls[r]->setEnabled(false);
  } else if (method == 1) {
    auth->setEnabled(true);
    auth->addItems({"WPA2PSK", "WPAPSK"});
    type->setEnabled(true);
    type->addItems({"TKIP", "AES"});
    edit(SecretKey)->setEnabled(true);
    // The key index applies to WEP only.
    combo(KeyIndex)->setEnabled(false);
  } else {
    type->setEnabled(true);
    type->addItem("WEP");
    auth->setEnabled(true);
    auth->addItems({"OPEN", "SHARED"});
    edit(SecretKey)->setEnabled(true);
    combo(KeyIndex)->setEnabled(true);
    selectStoredKeyIndex();
  }
}

void NW_WiFi_Widget::onClickedComboBoxStartWiFi(int index) {
  if (index == 0) return setAllControlsEnabled(false);
  // Everything is enabled first and then narrowed down by encryption, DHCP and ping monitor. In
  // the other order, this call would open rows that those settings keep closed.
  setAllControlsEnabled(true);
  fillEncryption(combo(Encryption)->currentIndex());
  const bool manual = combo(Dhcp)->currentIndex() == 0;
  for (int r : {IpAddress, NetMask, Gateway}) m_controls[r]->setEnabled(manual);
  const bool dog = combo(PingDog)->currentIndex() == 1;
  for (int r : {PingAddress, PingInterval, MaxTimeout}) m_controls[r]->setEnabled(dog);
}

void NW_WiFi_Widget::onClickedComboBoxEncryptMethod(int index) { fillEncryption(index); }

// The address rows can be edited only while DHCP is on Disable, index 0.
void NW_WiFi_Widget::onClickedComboBoxDHCPFunc(int index) {
  for (int r : {IpAddress, NetMask, Gateway}) m_controls[r]->setEnabled(index == 0);
}

void NW_WiFi_Widget::onClickedComboBoxStartPingDog(int index) {
  for (int r : {PingAddress, PingInterval, MaxTimeout}) m_controls[r]->setEnabled(index != 0);
}

void NW_WiFi_Widget::onReloadUI() {
  qCDebug(lcRemoteCfg) << "onReloadUI()";
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  const RcWifiConfig& w = d->wifiConfig;
  // Set first: if the box was on Disable, its slot enables the rows and refills the key lists
  // before the stored values go in. The stored Enable is applied at the end.
  combo(StartUp)->setCurrentIndex(1);
  combo(WorkMode)->setCurrentIndex(0);
  edit(Essid)->setText(s(w.ESSID));
  const int mac = number(w.MacMode);
  // The test for empty text is needed because number() would turn it into 0 and select the first
  // mode.
  if (!w.MacMode.empty() && mac >= 0 && mac <= 9) combo(MacMode)->setCurrentIndex(mac);
  selectText(combo(Region), s(w.Region));
  // "33" is the device's value for Auto, item 16; "7" selects MCS7. An empty or out-of-range value
  // keeps the current choice. buildRequest maps item 16 back to "33".
  if (w.BitRate == "33") {
    combo(Rate)->setCurrentIndex(16);
  } else if (!w.BitRate.empty()) {
    const int rate = number(w.BitRate);
    if (rate >= 0 && rate <= 16) combo(Rate)->setCurrentIndex(rate);
  }
  // A change of index here runs fillEncryption, which empties and refills the key type and
  // authentication lists. It therefore has to come before the texts are selected in them.
  combo(Encryption)->setCurrentIndex(d->wirelessEncrypt.Enable == "0" ? 0 : 1);
  const bool encrypted = combo(Encryption)->currentIndex() != 0;
  combo(KeyType)->setEnabled(encrypted);
  selectText(combo(KeyType), s(d->wirelessEncrypt.EncryptType).toUpper());
  combo(AuthMode)->setEnabled(encrypted);
  selectText(combo(AuthMode), s(d->wepEncrypt.AuthMode));
  edit(SecretKey)->setEnabled(encrypted);
  edit(SecretKey)->setText(s(d->wepEncrypt.KeyValue));
  combo(KeyIndex)->setEnabled(combo(Encryption)->currentIndex() == 2);
  selectStoredKeyIndex();
  // Anything but "0" counts as on. If the index changes, the DHCP slot also sets whether the three
  // address rows can be edited.
  combo(Dhcp)->setCurrentIndex(w.DHCP == "0" ? 0 : 1);
  edit(IpAddress)->setText(s(w.IPAddress));
  edit(NetMask)->setText(s(w.Netmask));
  edit(Gateway)->setText(s(w.Gateway));
  const bool dog = d->pingWatch.Enable != "0";
  combo(PingDog)->setCurrentIndex(dog ? 1 : 0);
  // Done directly as well, because the ping slot does not run when the index stays the same.
  for (int r : {PingAddress, PingInterval, MaxTimeout}) m_controls[r]->setEnabled(dog);
  edit(PingAddress)->setText(s(d->pingWatch.PingAddress));
  selectText(combo(PingInterval), s(d->pingWatch.Interval));
  selectText(combo(MaxTimeout), s(d->pingWatch.MaxFail));
  // Has to come last: the steps above enable rows one by one and would undo the disabling. The
  // stored values remain visible in the disabled rows.
  if (w.Enable == "0") {
    combo(StartUp)->setCurrentIndex(0);
    setAllControlsEnabled(false);
  }
}

// Returns the request, or an empty string with the reason in refusal, which must not be null.
// logged may be null; if given, it gets the same request with the keys masked. The store is only
// read here.
QString NW_WiFi_Widget::buildRequest(QString* refusal, QString* logged) {
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  const RcWifiConfig& w = d->wifiConfig;
  const bool on = combo(StartUp)->currentIndex() == 1;
  // An empty control falls back to the stored value, so a blank address row does not wipe the
  // device's setting. The ESSID below does not use this and is sent as typed.
  auto orStored = [](const QString& typed, const std::string& stored) { return typed.isEmpty() ? s(stored) : typed; };
  // Every value starts as the stored one. With Wi-Fi switched off the request therefore repeats
  // the stored settings and changes only Enable to "0".
  QString dhcp = s(w.DHCP), ip = s(w.IPAddress), mask = s(w.Netmask), gateway = s(w.Gateway), region = s(w.Region),
          essid = s(w.ESSID), rate = s(w.BitRate), macMode = s(w.MacMode);
  QString encEnable = s(d->wirelessEncrypt.Enable), encType = s(d->wirelessEncrypt.EncryptType);
  QString wepAuth = s(d->wepEncrypt.AuthMode), wepType = s(d->wepEncrypt.EncryptType), wepMode = s(d->wepEncrypt.KeyMode),
          wepKey = s(d->wepEncrypt.KeyValue), wepIndex = s(d->wepEncrypt.KeyIndex);
  QString wpaType = s(d->wpaEncrypt.EncryptType), wpaAuth = s(d->wpaEncrypt.AuthMode), wpaKey = s(d->wpaEncrypt.KeyValue);
  QString dogEnable = s(d->pingWatch.Enable), dogAddress = s(d->pingWatch.PingAddress),
          dogInterval = s(d->pingWatch.Interval), dogMax = s(d->pingWatch.MaxFail);
  if (on) {
    dhcp = QString::number(combo(Dhcp)->currentIndex() == 0 ? 0 : 1);
    ip = orStored(edit(IpAddress)->text(), w.IPAddress);
    mask = orStored(edit(NetMask)->text(), w.Netmask);
    gateway = orStored(edit(Gateway)->text(), w.Gateway);
    region = orStored(combo(Region)->currentText(), w.Region);
    essid = edit(Essid)->text();
    const int r = combo(Rate)->currentIndex();
    // The reverse of the mapping in onReloadUI: item 16 becomes "33", and item 5 is sent as "5".
    rate = r == 16 ? QStringLiteral("33") : QString::number(r);
    macMode = QString::number(combo(MacMode)->currentIndex());
    const int method = combo(Encryption)->currentIndex();
    encEnable = method == 0 ? "0" : "1";
    // Only the chosen method's values come from the form; the other method's element is sent with
    // its stored values. For Unencrypted both stay as stored, and just the Enable of
    // WirelessEncrypt becomes "0".
    if (method == 1) {
      encType = "wpa";
      wpaType = combo(KeyType)->currentText();
      wpaAuth = combo(AuthMode)->currentText();
      wpaKey = edit(SecretKey)->text();
      if (wpaKey.isEmpty()) {
        *refusal = tr("The password can not be empty");
        return QString();
      }
    } else if (method == 2) {
      encType = "wep";
      wepAuth = combo(AuthMode)->currentText();
      wepType = combo(KeyType)->currentText();
      wepMode = "HEX";
      wepKey = edit(SecretKey)->text();
      wepIndex = combo(KeyIndex)->currentText();
      // The length is counted in UTF-8 bytes, so an accented letter counts as more than one. A key
      // of 8 bytes, for example, is refused.
      const int length = wepKey.toUtf8().size();
      qCDebug(lcRemoteCfg) << "lenth = " << length;
      if (length != 5 && length != 13 && length != 16 && length != 10 && length != 26 && length != 32) {
        *refusal = tr("The WEP password can only be 5, 13, 16 ASCII characters, or 10, 26, 32 sixteen characters.");
        return QString();
      }
    }
    dogEnable = QString::number(combo(PingDog)->currentIndex() == 0 ? 0 : 1);
    dogAddress = orStored(edit(PingAddress)->text(), d->pingWatch.PingAddress);
    dogInterval = orStored(combo(PingInterval)->currentText(), d->pingWatch.Interval);
    dogMax = orStored(combo(MaxTimeout)->currentText(), d->pingWatch.MaxFail);
  }
  // The keys print as *** in the text made for the log.
  const LogSecret wepSecret(wepKey), wpaSecret(wpaKey);
  // One builder makes both the sent and the logged text, so the two differ only in the keys passed
  // in. MacAddress and ChannelNumber have no control on the page and come straight from the store.
  // A ">" or " />" added to an attribute closes the element it ends.
  auto text = [&](const QString& wepShown, const QString& wpaShown) {
    QStringList l = {"<WIFIConfig",
                     attr("Enable", on ? QStringLiteral("1") : QStringLiteral("0")),
                     attr("Version", QStringLiteral("2.0")),
                     attr("DHCP", dhcp),
                     attr("IPAddress", ip),
                     attr("Netmask", mask),
                     attr("Gateway", gateway),
                     attr("OperationMode", QStringLiteral("managed")),
                     attr("MacAddress", w.MacAddress),
                     attr("Region", region),
                     attr("ChannelNumber", w.ChannelNumber),
                     attr("ESSID", essid),
                     attr("BitRate", rate),
                     attr("MacMode", macMode) + ">",
                     "<WirelessEncrypt",
                     attr("Enable", encEnable),
                     attr("EncryptType", encType) + ">",
                     "<WEPEncrypt",
                     attr("AuthMode", wepAuth),
                     attr("EncryptType", wepType),
                     attr("KeyMode", wepMode),
                     attr("KeyValue", wepShown),
                     attr("KeyIndex", wepIndex) + " />",
                     "<WPAEncrypt",
                     attr("EncryptType", wpaType),
                     attr("AuthMode", wpaAuth),
                     attr("KeyValue", wpaShown) + " />",
                     "</WirelessEncrypt>",
                     "<PingWatchConfig",
                     attr("Enable", dogEnable),
                     attr("PingAddress", dogAddress),
                     attr("Interval", dogInterval),
                     attr("MaxFail", dogMax) + " />",
                     "</WIFIConfig>"};
    return l.join('\n');
  };
  // The masked text goes to the caller for the log; only the returned one holds the real keys.
  if (logged) *logged = text(wepSecret.toLogString(), wpaSecret.toLogString());
  return text(wepSecret.reveal(), wpaSecret.reveal());
}

void NW_WiFi_Widget::onSaveBtnClicked() {
  QString refusal;
  QString logged;  // the request with its keys as ***
  const QString text = buildRequest(&refusal, &logged);
  // A finished request is never empty, so empty text can only mean a refusal, and nothing is sent.
  if (text.isEmpty()) return inform(this, tr("Error"), refusal);
  qCDebug(lcRemoteCfg) << "wifiConfig req = " << logged;
  // The device's answer to the SET decides what the page reports.
  m_io.saveSet(m_device, 326, m_channel, text.toUtf8(), {tr("Error"), tr("Configuration failure"), tr("Success"), tr("Configuration success")});
}

// ---------------------------------------------------------------------------
// The network search

void NW_WiFi_Widget::fillSearchTable() {
  // removeRows keeps the column headings, which clearing the whole model would drop.
  m_model->removeRows(0, m_model->rowCount());
  const QList<WifiApInfo>& list = RemoteCfgData::getInstance()->wifiApList;
  for (int i = 0; i < list.size(); ++i) {
    const WifiApInfo& ap = list[i];
    QList<QStandardItem*> row = {new QStandardItem(s(ap.Ssid)), new QStandardItem(QString::number(ap.Quality)),
                                 new QStandardItem(s(ap.EncryptType)), new QStandardItem(QString::number(ap.SignalLevel))};
    row[0]->setData(i, Qt::UserRole);  // the record behind the row, also after sorting
    m_model->appendRow(row);
    qCDebug(lcRemoteCfg) << "m_ssid=" << s(ap.Ssid);
  }
  // isVisibleTo asks whether the table would show if the page did, so the note is set correctly
  // even while the page itself is hidden. On a page made without the search column the note stays
  // hidden.
  m_lblMore->setVisible(m_table->isVisibleTo(this) && RemoteCfgData::getInstance()->wifiApListCut);
}

void NW_WiFi_Widget::onSearchWifiBtnClicked() {
  qCDebug(lcRemoteCfg) << "onSearchWifiBtnClicked";
  readByCommand(1050);
  // Refills the table at once from what the store holds after the read call.
  onRefreshUI(1050);
}

// Each column keeps its own direction, which is flipped after use, so a second click on the same
// heading reverses the order. A section outside the four columns only hides the arrow.
void NW_WiFi_Widget::onWifiSearchSort(int section) {
  QHeaderView* header = m_table->horizontalHeader();
  if (section < 0 || section > 3) return header->setSortIndicatorShown(false);
  header->setSortIndicatorShown(true);
  const Qt::SortOrder order = m_sortAscending[section] ? Qt::AscendingOrder : Qt::DescendingOrder;
  header->setSortIndicator(section, order);
  m_model->sort(section, order);
  m_sortAscending[section] = !m_sortAscending[section];
}

// Copies the clicked access point into the form. Nothing is sent until Save, and the secret key
// has to be typed by the user.
void NW_WiFi_Widget::onTableViewClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QList<WifiApInfo>& list = RemoteCfgData::getInstance()->wifiApList;
  // The record number is kept in column 0, whichever cell was clicked. The row number would not
  // do, since sorting moves the rows but not the stored list.
  const int record = m_model->item(index.row(), 0)->data(Qt::UserRole).toInt();
  // setDevice empties the list but not the table, so rows from an earlier search can still be
  // clicked; the range check ignores them while the list is empty.
  if (record < 0 || record >= list.size()) return;
  const WifiApInfo ap = list[record];
  const QString type = s(ap.EncryptType).toUpper();
  qCDebug(lcRemoteCfg) << "点击=" << s(ap.Ssid) << "," << s(ap.EncryptType);
  QComboBox* keyType = combo(KeyType);
  keyType->clear();
  // Access points report the cipher, not the method: AES and TKIP both belong to WPA, which uses
  // no key index.
  if (type == "AES" || type == "TKIP") {
    keyType->addItems({"TKIP", "AES"});
    combo(KeyIndex)->setEnabled(false);
  } else if (type == "NONE") {
    combo(Encryption)->setCurrentIndex(0);
    combo(KeyIndex)->setEnabled(false);
  } else if (type == "WEP") {
    keyType->addItem("WEP");
    combo(KeyIndex)->setEnabled(true);
    selectStoredKeyIndex();
  }
  edit(Essid)->setText(s(ap.Ssid));
  // Here the mode arrives as text and is matched against the list, unlike the stored MacMode,
  // which is a number.
  selectText(combo(MacMode), s(ap.WirelessMode));
  selectText(keyType, type);
  if (type != "NONE") {
    for (int r : {KeyType, AuthMode, SecretKey}) m_controls[r]->setEnabled(true);
    const QString current = keyType->currentText();
    // Index 1 is WPA and 2 is WEP. When this changes the index, fillEncryption runs and refills
    // the key type and authentication lists.
    combo(Encryption)->setCurrentIndex(current == "AES" || current == "TKIP" ? 1 : 2);
  } else {
    combo(Encryption)->setCurrentIndex(0);
    for (int r : {KeyType, AuthMode, SecretKey}) m_controls[r]->setEnabled(false);
  }
  // Selected only after the encryption box is set, because a change there empties the
  // authentication list and fills it with other entries.
  selectText(combo(AuthMode), s(ap.AuthMode));
  // Comes last because the steps above enable single rows. With Wi-Fi switched off the values are
  // filled in, but the rows stay disabled.
  if (combo(StartUp)->currentIndex() == 0) setAllControlsEnabled(false);
}
