// The NVR configuration window: building, layout, taking a device, sizing,
// painting, opening and closing. The navigation is in frame_navigation.cpp,
// the reads sent for the pages in frame_reads.cpp.
#include "nvrconfig/nvr_config.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "core/screen_utils.h"
#include "widgets/message_box.h"
#include "widgets/sys_config_label.h"

namespace {

QMap<int, CNVRConfig::PageFactory>& factories() {
  static QMap<int, CNVRConfig::PageFactory> map;
  return map;
}

CNVRConfig::ScreenReader& screenReader() {
  static CNVRConfig::ScreenReader reader;
  return reader;
}

CNVRConfig* g_instance = nullptr;

std::function<int(CNVRConfig*)>& execHook() {
  static std::function<int(CNVRConfig*)> hook;
  return hook;
}

// The stack order of the pages (item ids).
const int kPageOrder[] = {NVR_PAGE_GENERAL,  NVR_PAGE_USER,        NVR_PAGE_TIME,    NVR_PAGE_STREAM,
                          NVR_PAGE_PREVIEW,  NVR_PAGE_ETHERNET,    NVR_PAGE_GB28181, NVR_PAGE_RECORD_PLAN,
                          NVR_PAGE_SYSTEM_INFO, NVR_PAGE_MAINTAIN, NVR_PAGE_DISK};

// A page whose group is not part of this build.
class NvrPlaceholderPage : public QWidget, public NvrConfigPage {
 public:
  NvrPlaceholderPage(int id, CNVRConfig* window) : QWidget(window) {
    setObjectName(QStringLiteral("NvrPlaceholderPage%1").arg(id));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(CNVRConfig::tr("This page is not available in this version."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  QWidget* pageWidget() override { return this; }
};

}  // namespace

void CNVRConfig::setPageFactory(int id, PageFactory factory) {
  if (factory)
    factories().insert(id, std::move(factory));
  else
    factories().remove(id);
}

void CNVRConfig::clearPageFactories() { factories().clear(); }

void CNVRConfig::setScreenReader(ScreenReader reader) { screenReader() = std::move(reader); }

namespace {
const void* g_makerOwner = nullptr;
std::function<CNVRConfig*()>& instanceMaker() {
  static std::function<CNVRConfig*()> maker;
  return maker;
}
}  // namespace

CNVRConfig* CNVRConfig::instance() {
  if (!g_instance && instanceMaker()) instanceMaker()();
  return g_instance;
}

void CNVRConfig::setInstanceMaker(const void* owner, std::function<CNVRConfig*()> maker) {
  if (g_makerOwner && g_makerOwner != owner) return;
  g_makerOwner = maker ? owner : nullptr;
  instanceMaker() = std::move(maker);
}

void CNVRConfig::clearInstanceMaker(const void* owner) {
  if (g_makerOwner != owner) return;
  g_makerOwner = nullptr;
  instanceMaker() = nullptr;
}

void CNVRConfig::setExecHook(std::function<int(CNVRConfig*)> hook) { execHook() = std::move(hook); }

CNVRConfig::CNVRConfig(QWidget* parent) : DropShadowWidget(parent), m_parentGrid(parent) {
  m_device = nullptr;
  m_channel = 0;
  m_currentGroup = -1;

  m_titleLabel = new QLabel(this);
  m_titleLabel->setText(tr("Remote Config"));
  m_titleLabel->setAlignment(Qt::AlignCenter);
  m_titleLabel->setObjectName(QStringLiteral("m_titleLabel"));

  m_messageBox = new QNvrWebMessageBox(this);

  m_pauseTimer = new QTimer(this);
  m_pauseTimer->setSingleShot(true);
  connect(m_pauseTimer, &QTimer::timeout, this, [this] { onPauseEnded(); });

  m_closeBtn = new QPushButton(this);
  m_closeBtn->setObjectName(QStringLiteral("m_closeBtn"));
  m_closeBtn->setText(tr(""));
  setButtonStyleSheet(m_closeBtn, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  connect(m_closeBtn, &QPushButton::clicked, this, &CNVRConfig::onCloseBtnClicked);

  createLabels();
  createPages();
  createLayouts();
  if (!g_instance) g_instance = this;
}

CNVRConfig::~CNVRConfig() {
  if (g_instance == this) g_instance = nullptr;
  delete m_messageBox;
  m_messageBox = nullptr;
}

void CNVRConfig::createPages() {
  m_pageStack = new QStackedWidget(this);
  m_pageStack->setObjectName(QStringLiteral("m_pageStack"));
  for (int id : kPageOrder) {
    NvrConfigPage* p = nullptr;
    auto it = factories().constFind(id);
    if (it != factories().constEnd() && *it) p = (*it)(id, this);
    if (!p || !p->pageWidget()) {
      delete p;
      p = new NvrPlaceholderPage(id, this);
    }
    m_pageStack->addWidget(p->pageWidget());
    m_pages.append(PageSlot{id, p});
  }
}

void CNVRConfig::createLayouts() {
  auto* titleRow = new QHBoxLayout();
  titleRow->addStretch();
  titleRow->addWidget(m_titleLabel);
  titleRow->addStretch();
  titleRow->addWidget(m_closeBtn);
  titleRow->setSpacing(20);

  auto* groupRow = new QHBoxLayout();
  groupRow->setSpacing(0);
  groupRow->addStretch();
  groupRow->addWidget(m_generalGroup);
  groupRow->addWidget(m_channelGroup);
  groupRow->addWidget(m_networkGroup);
  groupRow->addWidget(m_systemGroup);
  groupRow->addWidget(m_peripheralsGroup);
  groupRow->addStretch();

  auto* itemColumn = new QVBoxLayout();
  for (QSysConfigLabel* l : m_itemLabels) itemColumn->addWidget(l);
  itemColumn->addStretch();
  itemColumn->setContentsMargins(0, 25, 0, 0);

  auto* inner = new QWidget();
  inner->setObjectName(QStringLiteral("innerWidget"));
  inner->setStyleSheet(QStringLiteral("QWidget#innerWidget { border-left: 1px solid black; }"));
  auto* innerLayout = new QHBoxLayout(inner);
  innerLayout->addWidget(m_pageStack);

  auto* outer = new QWidget();
  outer->setObjectName(QStringLiteral("outerWidget"));
  outer->setStyleSheet(QStringLiteral("QWidget#outerWidget { border: 1px solid black; }"));
  outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* outerLayout = new QHBoxLayout(outer);
  outerLayout->setSpacing(0);
  outerLayout->addLayout(itemColumn);
  outerLayout->addWidget(inner, 1);
  outerLayout->setContentsMargins(20, 20, 20, 20);

  auto* body = new QVBoxLayout();
  body->setSpacing(0);
  body->addLayout(groupRow);
  body->addWidget(outer, 1);
  body->setContentsMargins(15, 15, 15, 15);

  auto* main = new QVBoxLayout(this);
  main->addLayout(titleRow, 1);
  main->addLayout(body, 15);
  main->setContentsMargins(5, 5, 5, 5);
}

NvrConfigPage* CNVRConfig::page(int id) const {
  for (const PageSlot& s : m_pages)
    if (s.id == id) return s.page;
  return nullptr;
}

QWidget* CNVRConfig::currentPageWidget() const { return m_pageStack ? m_pageStack->currentWidget() : nullptr; }

int CNVRConfig::currentPageId() const {
  QWidget* w = currentPageWidget();
  for (const PageSlot& s : m_pages)
    if (s.page->pageWidget() == w) return s.id;
  return 0;
}

void CNVRConfig::screenGeometry(QRect* full, QRect* available) const {
  if (screenReader()) {
    screenReader()(full, available);
    return;
  }
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) {
    *full = QRect();
    *available = QRect();
    return;
  }
  *full = screen->geometry();
  *available = screen->availableGeometry();
}

int CNVRConfig::buttonSize() const {
  QRect full, available;
  screenGeometry(&full, &available);
  return full.width() >= 2560 ? 25 : 20;
}

QSize CNVRConfig::ruleSize() const {
  QRect full, available;
  screenGeometry(&full, &available);
  const int w = full.width();
  const int h = full.height();
  if (w >= 2560) return QSize(1280, 840);
  return QSize(w * 3 / 5, h * 3 / 4);
}

void CNVRConfig::updateLayout() { layoutForDevice(true); }

void CNVRConfig::layoutForDevice(bool selectDefaultGroup) {
  const int b = buttonSize();
  m_closeBtn->setFixedSize(b, b);

  // Labels are 120 x 50, or as wide as the longest caption needs in the
  // font a hovered label shows it in (bold 12 point), so that no caption is
  // cut in a language or font wider than the usual one.
  const QFontMetrics fm(QFont(QStringLiteral("Timers"), 12, QFont::Bold));
  int w = 120;
  for (const QList<NvrNavItem>& list : m_groupItems)
    for (const NvrNavItem& item : list) w = qMax(w, fm.horizontalAdvance(item.text) + 12);
  for (QSysConfigLabel* l : {m_generalGroup, m_channelGroup, m_networkGroup, m_systemGroup, m_peripheralsGroup})
    w = qMax(w, fm.horizontalAdvance(l->getText()) + 12);
  if (isCloudDevice(m_device)) {
    m_generalGroup->hide();
    m_networkGroup->hide();
  } else {
    m_generalGroup->setItemSize(0, 0, w, 50);
    m_generalGroup->show();
    m_networkGroup->setItemSize(0, 0, w, 50);
    m_networkGroup->show();
  }
  m_channelGroup->setItemSize(0, 0, w, 50);
  m_systemGroup->setItemSize(0, 0, w, 50);
  m_peripheralsGroup->setItemSize(0, 0, w, 50);
  for (QSysConfigLabel* l : m_itemLabels) l->setItemSize(0, 0, w, 50);

  const int defaultGroup = isCloudDevice(m_device) ? NVR_GROUP_CHANNEL : NVR_GROUP_GENERAL;
  if (selectDefaultGroup && m_currentGroup != defaultGroup) selectGroup(defaultGroup);

  // The pages' layout steps, in stack order (GB28181, information, maintain
  // are the ones that have one).
  for (const PageSlot& s : m_pages) s.page->updatePageLayout();
}

void CNVRConfig::setDevice(ORV_DEV_INFO* device, int channel) {
  // The page switches held for a pause were asked for the NVR left.
  m_pauseTimer->stop();
  m_held.clear();
  // The reads sent for the pages were of the NVR left: they run nothing.
  m_reads.clear();
  m_device = device;
  m_channel = channel;
  // Nothing read of the NVR the window worked on before, and no wait for
  // its answers, survives: no page saves a value it did not read of this one.
  // The pages end their waits as unanswered, so the controls a wait held
  // come back; the outcome they tell is of the NVR left, not of this one.
  m_cloudPassword.clear();
  for (const PageSlot& s : m_pages) s.page->resetForDevice();
  if (m_messageBox) m_messageBox->hide();
  if (!device) return;
  updateLayout();

  QList<NvrNavItem>* network = itemList(NVR_GROUP_NETWORK);
  bool hasGb = false;
  for (const NvrNavItem& item : *network)
    if (item.id == NVR_PAGE_GB28181) hasGb = true;
  if (device->GB28181_NVR) {
    if (!hasGb) network->append(NvrNavItem{NVR_PAGE_GB28181, tr("GB28181")});
  } else {
    for (int i = network->size() - 1; i >= 0; --i)
      if (network->at(i).id == NVR_PAGE_GB28181) network->removeAt(i);
  }

  if (device->Multiple_IP)
    if (NvrConfigPage* gb = page(NVR_PAGE_GB28181)) gb->setMultipleIPSupported(true);
  if (NvrConfigPage* time = page(NVR_PAGE_TIME)) time->initDateFormatCombo(device->DateFormat_V2);
}

void CNVRConfig::setMultipleIPEnabled(bool enabled) {
  if (NvrConfigPage* gb = page(NVR_PAGE_GB28181)) gb->setMultipleIPEnabled(enabled);
}

void CNVRConfig::prepareOpen(ORV_DEV_INFO* device, int channel, int group) {
  setDevice(device, channel);
  setCurrentGroupIndex(-1);
  selectGroup(group);
  QRect full, available;
  screenGeometry(&full, &available);
  const QSize size = ruleSize();
  const int left = available.left() + (available.right() - available.left() - size.width() + 1) / 2;
  const int top = available.top() + (available.bottom() - available.top() - size.height() + 1) / 2;
  // The fixed size of an earlier screen would clamp the new geometry.
  setFixedSize(size);
  setGeometry(left, top, size.width(), size.height());
}

int CNVRConfig::open(ORV_DEV_INFO* device, int channel, int group) {
  prepareOpen(device, channel, group);
  return execHook() ? execHook()(this) : exec();
}

void CNVRConfig::mouseMoveEvent(QMouseEvent* event) {
  DropShadowWidget::mouseMoveEvent(event);
  setFixedSize(ruleSize());
}

void CNVRConfig::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap bar(skinFolderPrefix(SKIN_MAINWINDOW) + QStringLiteral("drop_title.png"));
  if (!bar.isNull()) painter.drawPixmap(QRectF(0, 0, width(), 27.0), bar, QRectF(bar.rect()));
}

void CNVRConfig::resizeEvent(QResizeEvent* event) {
  DropShadowWidget::resizeEvent(event);
  // A resize lays the window out again but keeps the group the opener chose:
  // the first show of a window sized by its opener delivers a resize, which
  // would otherwise replace that group by the device kind's default group.
  layoutForDevice(false);
}

void CNVRConfig::onCloseBtnClicked() {
  if (m_remoteShown) m_remoteShown(false);
  reject();
}
