/*
 * Runs and edits a camera's cruise routes and recorded orbit tracks. Each of the two list pages
 * sends run and stop through m_action and owns an editor, which it loads from the panel's data
 * when opened: setters first, then refreshData(), then show(). The editors send a change through
 * m_wait and judge it by the list read back, so onDeviceAnswer() has to receive the device's
 * answers. Route and track numbers start at 1, while rows and box indexes start at 0.
 */
#include "ptz/ptz_route_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

#include "core/dev_info.h"
#include "core/screen_utils.h"
#include "ptz/mainview_ptz_widget.h"
#include "widgets/message_box.h"
#include "core/log_categories.h"

namespace {
// Counts from a device answer are bounded: a negative count is no route, and
// no list grows without end from a malformed number.
int boundedCount(int n) { return qBound(0, n, 256); }

// Draws the title image over the top 27 pixels. A missing image leaves what the base class
// painted.
void paintTitle(QWidget* w) {
  QPainter p(w);
  if (!p.isActive()) return;
  const QImage img(skinFolderPrefix(SKIN_MAINWINDOW) + QStringLiteral("drop_title.png"));
  if (!img.isNull()) p.drawImage(QRect(0, 0, w->width(), 27), img);
}

void routePagePalette(QWidget* w) {
  QPalette pal;
  pal.setBrush(QPalette::Window, QBrush(QColor(202, 203, 205)));
  w->setAutoFillBackground(true);
  w->setPalette(pal);
}

// The row of three small buttons over a list, as on the route pages.
QListView* buildRoutePage(QWidget* w, QPushButton** run, const char* runName, QPushButton** stop,
                          const char* stopName, QPushButton** edit, const char* editName) {
  // Creates the named buttons as children of the page and hands them back through the pointers. A
  // page has to call this before connectSlotsByName(), which finds the buttons by these names.
  auto* v = new QVBoxLayout(w);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(4);
  v->setContentsMargins(0, 0, 0, 0);
  auto* h = new QHBoxLayout();
  h->setObjectName(QStringLiteral("horizontalLayout"));
  h->setSpacing(4);
  h->addItem(new QSpacerItem(98, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto button = [w, h](const char* name) {
    auto* b = new QPushButton(w);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(18, 18);
    b->setMaximumSize(18, 18);
    h->addWidget(b);
    return b;
  };
  *run = button(runName);
  *stop = button(stopName);
  *edit = button(editName);
  h->setStretch(0, 10);
  v->addLayout(h);
  auto* list = new QListView(w);
  list->setObjectName(QStringLiteral("m_listView"));
  v->addWidget(list);
  return list;
}

// Builds the label and close button shared by both editors. The button is named m_btnClose so that
// the editor's on_m_btnClose_clicked is bound when it calls connectSlotsByName() afterwards.
QPushButton* titleBar(DropShadowWidget* d, QVBoxLayout* v, const QString& title, QLabel** label) {
  auto* h = new QHBoxLayout();
  h->setObjectName(QStringLiteral("horizontalLayout_2"));
  h->setSpacing(6);
  // The -1 values leave those margins to the widget style; the last one sets 15 pixels below the
  // title.
  h->setContentsMargins(-1, -1, -1, 15);
  *label = new QLabel(title, d);
  (*label)->setObjectName(QStringLiteral("m_lblTitle"));
  (*label)->setAlignment(Qt::AlignCenter);
  (*label)->setFixedHeight(22);
  (*label)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* close = new QPushButton(d);
  close->setObjectName(QStringLiteral("m_btnClose"));
  close->setMaximumSize(22, 22);
  close->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  setButtonStyleSheet(close, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  h->addWidget(*label, 9);
  h->addWidget(close, 1);
  v->addLayout(h, 1);
  return close;
}

void logSend(int rc) {
  if (rc != 0) qCWarning(lcPtz, "ptzControlEx return error code=%d,", rc);
}

}  // namespace

// ---------------------------------------------------------------------------
// PTZCruiseEditWidget

PTZCruiseEditWidget::PTZCruiseEditWidget(QWidget* parent) : DropShadowWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ptzcruiseeditwidget"));
  resize(370, 298);
  setWindowTitle(tr("AddOrbitDlg"));
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout_6"));
  v->setSpacing(6);
  v->setContentsMargins(0, 0, 0, 0);
  m_btnClose = titleBar(this, v, tr("Edit Cruise"), &m_lblTitle);
  auto* v1 = new QVBoxLayout();
  v1->setSpacing(0);
  v1->setContentsMargins(9, 6, 6, 9);
  m_cbblCruiseRoute = new QComboBox(this);
  m_cbblCruiseRoute->setObjectName(QStringLiteral("m_cbblCruiseRoute"));
  m_cbblCruiseRoute->setFixedHeight(25);
  v1->addWidget(m_cbblCruiseRoute);
  v->addLayout(v1, 2);
  auto* h4 = new QHBoxLayout();
  h4->setSpacing(6);
  h4->setContentsMargins(9, -1, 9, -1);
  auto* v2 = new QVBoxLayout();
  v2->setSpacing(6);
  auto* lblPoints = new QLabel(tr("Cruise Preset"), this);
  lblPoints->setObjectName(QStringLiteral("m_lblCruisePreset"));
  lblPoints->setFixedHeight(22);
  m_tbvCruisePreset = new QTableView(this);
  m_tbvCruisePreset->setObjectName(QStringLiteral("m_tbvCruisePreset"));
  m_tbvCruisePreset->setFixedSize(184, 153);
  v2->addWidget(lblPoints, 1);
  v2->addWidget(m_tbvCruisePreset, 6);
  auto* v5 = new QVBoxLayout();
  v5->setSpacing(6);
  auto* lblAdd = new QLabel(tr("AddPreset"), this);
  lblAdd->setObjectName(QStringLiteral("m_lblAddPreset"));
  lblAdd->setMaximumHeight(22);
  m_cbbAddPreset = new QComboBox(this);
  m_cbbAddPreset->setObjectName(QStringLiteral("m_cbbAddPreset"));
  m_cbbAddPreset->setMaximumHeight(25);
  m_lblStayTime = new QLabel(tr("StayTime"), this);
  m_lblStayTime->setObjectName(QStringLiteral("m_lblStayTime"));
  m_lblStayTime->setFixedHeight(22);
  m_leStayTime = new QLineEdit(this);
  m_leStayTime->setObjectName(QStringLiteral("m_leStayTime"));
  m_leStayTime->setMaximumHeight(25);
  // Two inputs share the place for the stay time: the text field for normal routes and this box
  // for tracking routes. cruiseRouteChange() shows the one that fits the selected route.
  m_cbbStayTime = new QComboBox(this);
  m_cbbStayTime->setObjectName(QStringLiteral("m_cbbStayTime"));
  m_cbbStayTime->hide();
  m_btnAdd = new QPushButton(tr("Add"), this);
  m_btnAdd->setObjectName(QStringLiteral("m_btnAdd"));
  m_btnDelete = new QPushButton(tr("Delete"), this);
  m_btnDelete->setObjectName(QStringLiteral("m_btnDelete"));
  v5->addWidget(lblAdd);
  v5->addWidget(m_cbbAddPreset);
  v5->addWidget(m_lblStayTime);
  v5->addWidget(m_leStayTime);
  v5->addWidget(m_cbbStayTime);
  auto* hb = new QHBoxLayout();
  hb->addWidget(m_btnAdd);
  hb->addWidget(m_btnDelete);
  v5->addLayout(hb);
  h4->addLayout(v2, 5);
  h4->addLayout(v5, 0);
  v->addLayout(h4, 6);
  QMetaObject::connectSlotsByName(this);
  m_pMessageBox = new QNvrWebMessageBox(this);
}

void PTZCruiseEditWidget::setDevice(ORV_DEV_INFO* dev) {
  // A change awaited from the previous device no longer concerns this editor. changeRoute() had
  // disabled the buttons for it, so they are enabled again for the new device.
  if (m_device.get() != dev) {
    m_wait.cancel();
    m_btnAdd->setEnabled(true);
    m_btnDelete->setEnabled(true);
  }
  m_device.set(dev);
}

void PTZCruiseEditWidget::hint(const QString& text) {
  m_pMessageBox->setTitle(tr("Hint"));
  m_pMessageBox->setText(text);
  m_pMessageBox->show();
}

// Rebuilds the editor from the data set beforehand, so it has to run after the setters on every
// opening.
void PTZCruiseEditWidget::refreshData() {
  m_cbblCruiseRoute->clear();
  const int normal = boundedCount(m_stCruiseInfo.normal_line_max);
  const int track = boundedCount(m_stCruiseInfo.track_line_max);
  // Normal routes come first and tracking routes after them. cruiseRouteChange() and
  // currentRoute() work out the route from this order.
  for (int n = 1; n <= normal; ++n) m_cbblCruiseRoute->addItem(tr("Cruise route") + QLatin1Char(':') + QString::number(n));
  for (int m = 1; m <= track; ++m)
    m_cbblCruiseRoute->addItem(tr("Tracking cruise") + QLatin1Char(':') + QString::number(m));
  // This runs at every opening, and without UniqueConnection the slot would be called once more
  // per change each time.
  connect(m_cbblCruiseRoute, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &PTZCruiseEditWidget::cruiseRouteChange, Qt::UniqueConnection);
  m_cbbAddPreset->clear();
  // The presets are added in the order of m_vecPresetList and without filtering, because the add
  // handler uses the box index to look up the preset in that list.
  for (const PTZPRESET_INFO& p : m_vecPresetList) m_cbbAddPreset->addItem(tr("Preset") + QLatin1Char(':') + p.text());
  if (m_cbbAddPreset->count()) m_cbbAddPreset->setCurrentIndex(0);
  QStandardItemModel* old = m_pModel;
  m_pModel = new QStandardItemModel(this);
  m_pModel->setHorizontalHeaderLabels({tr("Preset"), tr("Stay Time(s)")});
  m_tbvCruisePreset->setModel(m_pModel);
  // The old model is deleted after the view has moved to the new one, so the view does not refer
  // to a deleted model.
  delete old;
  m_tbvCruisePreset->horizontalHeader()->setHighlightSections(false);
  m_tbvCruisePreset->setStyleSheet(
      QStringLiteral("QHeaderView::section{border: 0px solid white;min-height: 32px; background-color:white}"));
  m_tbvCruisePreset->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_tbvCruisePreset->setShowGrid(false);
  m_tbvCruisePreset->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tbvCruisePreset->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tbvCruisePreset->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lblStayTime->setText(tr("Stay Time") + QStringLiteral("(%1-%2s)").arg(m_stCruiseInfo.time_min).arg(m_stCruiseInfo.time_max));
  auto* validator = new QIntValidator(m_stCruiseInfo.time_min, m_stCruiseInfo.time_max, this);
  // The validator of the last opening is a child of this widget and would otherwise stay until the
  // editor is destroyed.
  if (const QValidator* prev = m_leStayTime->validator()) delete prev;
  m_leStayTime->setValidator(validator);
  m_leStayTime->setText(QString::number(m_stCruiseInfo.time_min));
  m_leStayTime->setFocus(Qt::OtherFocusReason);
  m_leStayTime->show();
  m_cbbStayTime->clear();
  // A step of 0 or less would not advance towards the maximum, so no times are offered for it. The
  // cap of 10000 entries bounds a very large range.
  if (m_stCruiseInfo.track_time_step > 0)
    for (long long t = m_stCruiseInfo.track_time_min; t <= m_stCruiseInfo.track_time_max && m_cbbStayTime->count() < 10000;
         t += m_stCruiseInfo.track_time_step)
      m_cbbStayTime->addItem(QString::number(t));
  m_cbbStayTime->hide();
  if (m_cbblCruiseRoute->count()) m_cbblCruiseRoute->setCurrentIndex(0);
  // Called directly because setCurrentIndex(0) emits nothing when index 0 is already current, and
  // the new table would stay empty.
  cruiseRouteChange(0);
}

// Shows the points of the chosen route and the matching time input. With 4 normal and 2 tracking
// routes, index 3 is normal route 4 and index 4 is tracking route 1. Index -1, which Qt reports
// when the box is cleared, just empties the table.
void PTZCruiseEditWidget::cruiseRouteChange(int iIndex) {
  if (!m_pModel) return;
  m_pModel->removeRows(0, m_pModel->rowCount());
  if (iIndex < 0 || iIndex >= m_cbblCruiseRoute->count()) return;
  const int normal = boundedCount(m_stCruiseInfo.normal_line_max);
  const int track = boundedCount(m_stCruiseInfo.track_line_max);
  const VEC_PTZCRUISE_POINT* points = nullptr;
  int route = 0;
  if (iIndex < normal) {
    m_lblStayTime->setText(tr("Stay Time") + QStringLiteral("(%1-%2s)").arg(m_stCruiseInfo.time_min).arg(m_stCruiseInfo.time_max));
    m_leStayTime->show();
    m_cbbStayTime->hide();
    points = &m_vecNormalLineData;
    route = iIndex + 1;
  } else if (iIndex < normal + track) {
    m_lblStayTime->setText(tr("Stay Time") +
                           QStringLiteral("(%1-%2s)").arg(m_stCruiseInfo.track_time_min).arg(m_stCruiseInfo.track_time_max));
    m_leStayTime->hide();
    m_cbbStayTime->show();
    points = &m_vecTrackLineData;
    route = iIndex - normal + 1;
  } else {
    return;
  }
  for (const PTZCRUISE_POINT& p : *points) {
    // The points of all routes of one kind lie in a single list, so those of the other routes are
    // passed over. The order is kept, since a row's position is what the delete command uses.
    if (p.orbit_id != route) continue;
    auto* a = new QStandardItem(QString::number(p.preset_id));
    auto* b = new QStandardItem(QString::number(p.time));
    a->setTextAlignment(Qt::AlignCenter);
    b->setTextAlignment(Qt::AlignCenter);
    m_pModel->appendRow({a, b});
  }
}

// Translates the box index to a route number and a type, 1 for normal and 2 for tracking, with the
// same order as cruiseRouteChange(). The outputs are left alone when it returns false.
bool PTZCruiseEditWidget::currentRoute(int* orbitId, int* orbitType) const {
  const int i = m_cbblCruiseRoute->currentIndex();
  const int normal = boundedCount(m_stCruiseInfo.normal_line_max);
  const int track = boundedCount(m_stCruiseInfo.track_line_max);
  if (i < 0) return false;
  if (i < normal) {
    *orbitType = 1;
    *orbitId = i + 1;
    return true;
  }
  if (i < normal + track) {
    *orbitType = 2;
    *orbitId = i - normal + 1;
    return true;
  }
  return false;
}

// Picks out one route's points in their listed order. Callers change the copy to describe the
// route they expect to read back.
VEC_PTZCRUISE_POINT PTZCruiseEditWidget::routePoints(const VEC_PTZCRUISE_POINT& all, int orbitId) {
  VEC_PTZCRUISE_POINT out;
  for (const PTZCRUISE_POINT& p : all)
    if (p.orbit_id == orbitId) out.append(p);
  return out;
}

namespace {
// Order counts: the same points in another sequence make a different route.
bool samePoints(const VEC_PTZCRUISE_POINT& a, const VEC_PTZCRUISE_POINT& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].orbit_id != b[i].orbit_id || a[i].preset_id != b[i].preset_id || a[i].time != b[i].time) return false;
  return true;
}
}  // namespace

void PTZCruiseEditWidget::changeRoute(const DevInfoPtr& dev, const QByteArray& change, int orbitId, int orbitType,
                                      const VEC_PTZCRUISE_POINT& expected, const QString& refused) {
  // Both buttons stay off until the outcome is in, since a second edit would build on a route the
  // camera has not yet confirmed.
  m_btnAdd->setEnabled(false);
  m_btnDelete->setEnabled(false);
  m_wait.run(dev.get(), change, "GetOrbitList",
             [this, orbitId, orbitType, expected](const QByteArray& answer) {
               // The camera's routes as read back are what the table shows.
               VEC_PTZCRUISE_POINT normal, track;
               ptzanswer::parseOrbitPoints(answer, &normal, &track);
               // The lists are replaced whether or not the change was taken, so the table and the
               // next edit start from what the camera reported.
               m_vecNormalLineData = normal;
               m_vecTrackLineData = track;
               // The comparison uses the route captured at the click; the user may have selected
               // another one in the meantime.
               return samePoints(routePoints(orbitType == 1 ? normal : track, orbitId), expected);
             },
             [this, refused](PtzChangeWait::Outcome o) {
               m_btnAdd->setEnabled(true);
               m_btnDelete->setEnabled(true);
               // Redraws the route selected now from the lists just stored.
               cruiseRouteChange(m_cbblCruiseRoute->currentIndex());
               const QString text = ptzui::outcomeText(o, refused);
               if (!text.isEmpty()) hint(text);
             });
}

void PTZCruiseEditWidget::onDeviceAnswer(const QByteArray& text) { m_wait.onAnswer(text); }

// Checks the inputs in turn and tells the user about the first one that fails. The device is
// locked last, when there is something to send.
void PTZCruiseEditWidget::on_m_btnAdd_clicked() {
  if (m_wait.active()) return hint(ptzui::waitText());
  if (m_cbblCruiseRoute->count() == 0) return hint(tr("No patrol route to choose from"));
  if (m_cbbAddPreset->count() == 0) return hint(tr("No preset points are available"));
  bool ok = false;
  const int stay = m_leStayTime->text().toInt(&ok);
  // The validator alone is not enough, because it lets unfinished input stand: with a range of 10
  // to 60 the field can hold "1".
  if (m_leStayTime->text().isEmpty() || !ok || stay < m_stCruiseInfo.time_min || stay > m_stCruiseInfo.time_max)
    return hint(tr("Please enter a correct stay time"));
  // The table shows the selected route, so its row count is the number of points that route
  // already has.
  if (m_pModel && m_pModel->rowCount() >= m_stCruiseInfo.preset_max)
    return hint(tr("Added preset points to the upper limit"));
  int orbitId = 0, orbitType = 0;
  if (!currentRoute(&orbitId, &orbitType)) return;
  // A normal route takes the typed seconds. A tracking route takes the value chosen in the box, or
  // 0 when the camera offered none.
  const int seconds = orbitType == 1 ? stay : (m_cbbStayTime->count() ? m_cbbStayTime->currentText().toInt() : 0);
  const int pi = m_cbbAddPreset->currentIndex();
  const QString entry = pi >= 0 && pi < m_vecPresetList.size() ? m_vecPresetList.at(pi).text() : QString();
  // A route visits presets by number: a named preset (an ONVIF channel's) is
  // none, and would have gone out as preset 0.
  bool numbered = false;
  const int preset = entry.toInt(&numbered);
  // "Gate" fails the conversion and "0" is no preset number; neither is sent.
  if (!numbered || preset <= 0) return hint(tr("Preset point %1 has no number a cruise route can visit.").arg(entry));
  const DevInfoPtr dev = m_device.lock();
  if (!dev) return closeForGoneDevice();
  PTZCRUISE_POINT p;
  p.orbit_id = orbitId;
  p.preset_id = preset;
  p.time = seconds;
  VEC_PTZCRUISE_POINT expected = routePoints(orbitType == 1 ? m_vecNormalLineData : m_vecTrackLineData, orbitId);
  // The new point is expected at the end: adding preset 5 to a route of 3 and 7 succeeds when 3,
  // 7, 5 is read back with the same times.
  expected.append(p);
  changeRoute(dev, ptztext::addOrbit(orbitId, orbitType, preset, seconds), orbitId, orbitType, expected,
              tr("The camera did not add preset %1 to the route.").arg(preset));
}

// Removes a point by its position in the route and not by its preset number, as a route may visit
// the same preset more than once.
void PTZCruiseEditWidget::on_m_btnDelete_clicked() {
  if (m_wait.active()) return hint(ptzui::waitText());
  const QModelIndexList rows =
      m_tbvCruisePreset->selectionModel() ? m_tbvCruisePreset->selectionModel()->selectedRows(0) : QModelIndexList();
  if (rows.isEmpty()) return hint(tr("Please select a preset point"));
  // Positions sent to the camera start at 1, so the second row, row 1, is position 2 and is taken
  // out of the expected list at index 1.
  const int position = rows.first().row() + 1;
  int orbitId = 0, orbitType = 0;
  if (!currentRoute(&orbitId, &orbitType)) return;
  const DevInfoPtr dev = m_device.lock();
  if (!dev) return closeForGoneDevice();
  VEC_PTZCRUISE_POINT expected = routePoints(orbitType == 1 ? m_vecNormalLineData : m_vecTrackLineData, orbitId);
  // The stored route may have fewer points than the row suggests, and the next line would then
  // read past its end.
  if (position > expected.size()) return;
  const int preset = expected.at(position - 1).preset_id;
  expected.remove(position - 1);
  changeRoute(dev, ptztext::clearOrbit(orbitId, orbitType, position), orbitId, orbitType, expected,
              tr("The camera did not remove preset %1 from the route.").arg(preset));
}

void PTZCruiseEditWidget::on_m_btnClose_clicked() { close(); }

void PTZCruiseEditWidget::closeForGoneDevice() {
  ptzui::deviceGone();
  close();
}

// The title strip goes on top of what the base class paints, so the base has to come first.
void PTZCruiseEditWidget::paintEvent(QPaintEvent* e) {
  DropShadowWidget::paintEvent(e);
  paintTitle(this);
}

// ---------------------------------------------------------------------------
// PTZCruiseWidget

PTZCruiseWidget::PTZCruiseWidget(MainviewPTZWidget* ptz, QWidget* parent) : QWidget(parent), m_pPtzWidget(ptz) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("PTZCruiseWidget"));
  resize(205, 213);
  setWindowTitle(tr("PTZCruiseWidget"));
  // Creates and names the buttons, which connectSlotsByName() below needs to find them.
  m_listView = buildRoutePage(this, &m_btnCruiseRun, "m_btnCruiseRun", &m_btnCruiseStop, "m_btnCruiseStop",
                              &m_btnCruiseEdit, "m_btnCruiseEdit");
  QMetaObject::connectSlotsByName(this);
  routePagePalette(this);
  setButtonStyleSheet(m_btnCruiseRun, SKIN_PTZ, "ptz_presetRun.png", "ptz_presetRunA.png", "ptz_presetRunA.png", "", "");
  setButtonStyleSheet(m_btnCruiseStop, SKIN_PTZ, "ptz_cruiseStop.png", "ptz_cruiseStopA.png", "ptz_cruiseStopA.png",
                      "", "");
  setButtonStyleSheet(m_btnCruiseEdit, SKIN_PTZ, "ptz_presetEdit.png", "ptz_presetEditA.png", "ptz_presetEditA.png",
                      "", "");
  m_btnCruiseRun->setToolTip(tr("Call cruise route"));
  m_btnCruiseStop->setToolTip(tr("Stop cruise route"));
  m_btnCruiseEdit->setToolTip(tr("Edit cruise route"));
  m_pModel = new QStandardItemModel(this);
  m_listView->setModel(m_pModel);
  m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pMessageBox = new QNvrWebMessageBox(this);
  m_pCruiseEditWidget = new PTZCruiseEditWidget(this);
}

// Fills the list from the route counts. A count below 0 is treated as 0 and one above 256 as 256.
void PTZCruiseWidget::setCruiseRoutes(const PTZCRUISE_INFO& info) {
  if (!m_pModel) return;
  const int normal = boundedCount(info.normal_line_max);
  const int track = boundedCount(info.track_line_max);
  // The same routes listed again keep the row the user chose.
  if (normal == m_iCruiseRouteCount && track == m_iTrackCruiseCount && m_pModel->rowCount() == normal + track) return;
  m_iCruiseRouteCount = normal;
  m_iTrackCruiseCount = track;
  m_pModel->clear();
  for (int n = 1; n <= m_iCruiseRouteCount; ++n)
    m_pModel->appendRow(new QStandardItem(tr("Cruise route") + QLatin1Char(':') + QString::number(n)));
  for (int m = 1; m <= m_iTrackCruiseCount; ++m)
    m_pModel->appendRow(new QStandardItem(tr("Tracking cruise") + QLatin1Char(':') + QString::number(m)));
}

// Starts the selected route. With 4 normal routes, row 3 sends route 4 of type 1, and row 4 sends
// route 1 of type 2.
void PTZCruiseWidget::on_m_btnCruiseRun_clicked() {
  const QModelIndexList rows = m_listView->selectionModel()->selectedRows(0);
  if (rows.isEmpty()) {
    m_pMessageBox->setTitle(tr("Hint"));
    m_pMessageBox->setText(tr("Please select a cruise route"));
    m_pMessageBox->show();
    return;
  }
  ORV_DEV_INFO* dev = m_device.get();
  if (!dev) return;
  const int row = rows.first().row();
  const QString refused = tr("The camera did not start the cruise route.");
  if (row < m_iCruiseRouteCount)
    m_action.send(dev, ptztext::autoOrbit(row + 1, 1), refused);
  else if (row < m_iCruiseRouteCount + m_iTrackCruiseCount)
    m_action.send(dev, ptztext::autoOrbit(row - m_iCruiseRouteCount + 1, 2), refused);
}

// Needs no selection, as the stop command names no route.
void PTZCruiseWidget::on_m_btnCruiseStop_clicked() {
  if (ORV_DEV_INFO* dev = m_device.get())
    m_action.send(dev, ptztext::stopOrbit(), tr("The camera did not stop the cruise route."));
}

void PTZCruiseWidget::setDevice(ORV_DEV_INFO* dev) {
  // Compared before set(), so that an action sent to the previous device is dropped and its result
  // is not reported for the new one.
  if (!m_device.refersTo(dev)) m_action.cancel();
  m_device.set(dev);
}

void PTZCruiseWidget::hint(const QString& text) {
  m_pMessageBox->setTitle(tr("Hint"));
  m_pMessageBox->setText(text);
  m_pMessageBox->show();
}

// Hands the editor the panel's current data at each opening. refreshData() has to follow all the
// setters, because it builds the boxes and the table from them.
void PTZCruiseWidget::on_m_btnCruiseEdit_clicked() {
  if (!m_pCruiseEditWidget || !m_pPtzWidget) return;
  m_pCruiseEditWidget->setDevice(m_device.get());
  m_pCruiseEditWidget->setCruiseInfo(m_pPtzWidget->cruiseInfo());
  m_pCruiseEditWidget->setPresetList(m_pPtzWidget->presets());
  m_pCruiseEditWidget->setNormalLineData(m_pPtzWidget->normalLineData());
  m_pCruiseEditWidget->setTrackLineData(m_pPtzWidget->trackLineData());
  m_pCruiseEditWidget->refreshData();
  m_pCruiseEditWidget->show();
}

// ---------------------------------------------------------------------------
// PTZOrbitEditWidget

PTZOrbitEditWidget::PTZOrbitEditWidget(QWidget* parent) : DropShadowWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ptzorbiteditwidget"));
  resize(300, 180);
  setWindowTitle(tr("Edit Orbit"));
  auto* v = new QVBoxLayout(this);
  v->setSpacing(6);
  v->setContentsMargins(0, 0, 0, 0);
  m_btnClose = titleBar(this, v, tr("Edit Orbit"), &m_lblTitle);
  auto* body = new QVBoxLayout();
  body->setContentsMargins(20, 6, 20, 12);
  m_cbbOrbitRoute = new QComboBox(this);
  m_cbbOrbitRoute->setObjectName(QStringLiteral("m_cbbOrbitRoute"));
  m_ckbTrack = new QCheckBox(tr("Humanoid tracking"), this);
  m_ckbTrack->setObjectName(QStringLiteral("m_ckbTrack"));
  m_btnRecord = new QPushButton(tr("Start record"), this);
  m_btnRecord->setObjectName(QStringLiteral("m_btnRecord"));
  body->addWidget(m_cbbOrbitRoute);
  body->addWidget(m_ckbTrack);
  body->addWidget(m_btnRecord);
  v->addLayout(body, 4);
  QMetaObject::connectSlotsByName(this);
  m_pMessageBox = new QNvrWebMessageBox(this);
}

void PTZOrbitEditWidget::setDevice(ORV_DEV_INFO* dev) {
  if (m_device.get() != dev) {
    m_wait.cancel();
    m_btnRecord->setEnabled(true);
    m_ckbTrack->setEnabled(true);
    // A recording on the previous device must not be shown, or offered for stopping, on the new
    // one.
    setRecording(0);
  }
  m_device.set(dev);
}

void PTZOrbitEditWidget::hint(const QString& text) {
  m_pMessageBox->setTitle(tr("Hint"));
  m_pMessageBox->setText(text);
  m_pMessageBox->show();
}

void PTZOrbitEditWidget::refreshData() {
  m_cbbOrbitRoute->clear();
  const int n = boundedCount(m_iOrbitRouteCount);
  for (int i = 1; i <= n; ++i) m_cbbOrbitRoute->addItem(tr("Orbit route") + QLatin1Char(':') + QString::number(i));
  connect(m_cbbOrbitRoute, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &PTZOrbitEditWidget::orbitRouteChange, Qt::UniqueConnection);
  // Hidden until orbitRouteChange() finds that the chosen track can have it.
  m_ckbTrack->hide();
  connect(m_ckbTrack, &QCheckBox::stateChanged, this, &PTZOrbitEditWidget::onTrackStatusChange, Qt::UniqueConnection);
  // A track the camera still records stays chosen and its recording shown:
  // opening the editor again changes nothing on the camera.
  const int shown = m_recordingId > 0 && m_recordingId <= m_cbbOrbitRoute->count() ? m_recordingId - 1 : 0;
  if (m_cbbOrbitRoute->count()) {
    // While track 3 is being recorded, index 2 is selected. Without a recording, or with a number
    // beyond the list, the first track is.
    m_cbbOrbitRoute->setCurrentIndex(shown);
    // Called directly because setCurrentIndex() emits nothing when the index does not change.
    orbitRouteChange(shown);
  }
  setRecording(m_recordingId);
}

// Keeps the recorded track, the flag, the route box and the button text in step; 0 or less means
// no recording. The route box is locked meanwhile, so the editor stays on the track being
// recorded.
void PTZOrbitEditWidget::setRecording(int locusId) {
  m_recordingId = qMax(0, locusId);
  m_bRecording = m_recordingId > 0;
  m_cbbOrbitRoute->setEnabled(!m_bRecording);
  m_btnRecord->setText(m_bRecording ? tr("Stop record") : tr("Start record"));
}

void PTZOrbitEditWidget::onDeviceAnswer(const QByteArray& text) {
  // An awaited change reads the answer itself and may need it to settle. At other times a track
  // list still updates the recording state.
  if (m_wait.active()) return m_wait.onAnswer(text);
  if (!ptzanswer::readable(text) || ptzanswer::kindOf(text) != ptzanswer::Kind::Locus) return;
  const int recording = ptzanswer::parseLocusRecording(text);
  // A negative result means the answer does not say, and the state shown is kept.
  if (recording >= 0) setRecording(recording);
}

void PTZOrbitEditWidget::orbitRouteChange(int iIndex) {
  if (iIndex < 0 || iIndex >= m_cbbOrbitRoute->count()) return;
  for (const PTZLOCUS_POINT& p : m_vecLineData) {
    // Track ids start at 1, so index 0 is track 1. Bit 0 of the flags decides whether the tracking
    // box is offered, and type 2 means tracking is on.
    if (p.locus_id == iIndex + 1 && (p.locus_flags & 1)) {
      m_ckbTrack->show();
      // Showing what the camera listed is no change to send it.
      const QSignalBlocker quiet(m_ckbTrack);
      m_ckbTrack->setChecked(p.locus_type == 2);
    }
  }
}

// Sends the click as a change of the track's type and shows the result the camera lists. Every way
// out undoes the click first, so the box does not claim a state that was not confirmed.
void PTZOrbitEditWidget::onTrackStatusChange(int iStatus) {
  // The box shows the camera's word: until it is in, the click is undone.
  auto undo = [this, iStatus] {
    // Without the blocker, setting the box back would emit stateChanged and call this method
    // again.
    const QSignalBlocker quiet(m_ckbTrack);
    m_ckbTrack->setChecked(iStatus == 0);
  };
  if (m_cbbOrbitRoute->count() == 0) {
    undo();
    return hint(tr("No optional track lines"));
  }
  if (m_wait.active()) {
    undo();
    return hint(ptzui::waitText());
  }
  // Type 2 turns tracking on for the track and type 1 turns it off.
  const int type = iStatus != 0 ? 2 : 1;
  const int id = m_cbbOrbitRoute->currentIndex() + 1;
  const DevInfoPtr dev = m_device.lock();
  if (!dev) {
    undo();
    return closeForGoneDevice();
  }
  undo();
  m_ckbTrack->setEnabled(false);
  m_btnRecord->setEnabled(false);
  // The camera's track list read back says whether the track has the type now.
  auto listed = std::make_shared<int>(-1);
  // The two callbacks run after this method has returned and need common results, hence the shared
  // pointers. In listed, -1 stands for a track that has not been found.
  auto cut = std::make_shared<bool>(false);
  m_wait.run(dev.get(), ptztext::setLocus(id, type), "GetLocusList",
             [this, id, type, listed, cut](const QByteArray& answer) {
               // The same answer also tells which track is being recorded, so that state is
               // brought up to date here.
               const int recording = ptzanswer::parseLocusRecording(answer);
               if (recording >= 0) setRecording(recording);
               // A list cut after its summary tells nothing of the tracks.
               if (!ptzanswer::locusListWhole(answer)) {
                 *cut = true;
                 return false;
               }
               m_vecLineData = ptzanswer::parseLocusPoints(answer);
               for (const PTZLOCUS_POINT& p : m_vecLineData)
                 if (p.locus_id == id) *listed = p.locus_type;
               // If the list does not name the track, -1 matches neither type and the change is
               // not confirmed.
               return *listed == type;
             },
             [this, iStatus, listed, cut](PtzChangeWait::Outcome o) {
               // A cut list is no proof of a refusal, so the outcome is turned into Unreadable
               // before the message is chosen.
               if (*cut) o = PtzChangeWait::Outcome::Unreadable;
               m_ckbTrack->setEnabled(true);
               m_btnRecord->setEnabled(true);
               // If the track was listed, the box takes its type even when that is not the one
               // asked for. Otherwise it keeps the state from before the click.
               if (*listed >= 0) {
                 const QSignalBlocker quiet(m_ckbTrack);
                 m_ckbTrack->setChecked(*listed == 2);
               }
               const QString text = ptzui::outcomeText(
                   o, iStatus != 0 ? tr("The camera did not turn humanoid tracking on for the track.")
                                   : tr("The camera did not turn humanoid tracking off for the track."));
               if (!text.isEmpty()) hint(text);
             });
}

// One button starts and stops a recording, depending on m_bRecording. The state changes when the
// track list has been read back, not when the command is sent.
void PTZOrbitEditWidget::on_m_btnRecord_clicked() {
  if (m_wait.active()) return hint(ptzui::waitText());
  if (m_cbbOrbitRoute->count() == 0) return hint(tr("No optional track lines"));
  // A stop has to name the track being recorded, which need not be the one in the box.
  const int id = m_bRecording ? m_recordingId : m_cbbOrbitRoute->currentIndex() + 1;
  const DevInfoPtr dev = m_device.lock();
  if (!dev) return closeForGoneDevice();
  const bool start = !m_bRecording;
  m_btnRecord->setEnabled(false);
  // The state follows the track list read back; a camera whose list does not
  // name the recorded track took the command when it answered after it.
  auto recordingNow = std::make_shared<int>(-1);
  m_wait.run(dev.get(), start ? ptztext::recordLocus(id) : ptztext::stopRecordLocus(id), "GetLocusList",
             [start, id, recordingNow](const QByteArray& answer) {
               *recordingNow = ptzanswer::parseLocusRecording(answer);
               if (*recordingNow < 0) return true;
               // After starting track 3, a list that reports 3 confirms it and one that reports 0
               // does not. After a stop, 0 is what confirms it.
               return start ? *recordingNow == id : *recordingNow == 0;
             },
             [this, start, id, recordingNow](PtzChangeWait::Outcome o) {
               m_btnRecord->setEnabled(true);
               // A confirmed change sets the requested state. Otherwise the camera's own report
               // decides, and if there is none the editor keeps the state it had.
               if (o == PtzChangeWait::Outcome::Took)
                 setRecording(start ? id : 0);
               else if (*recordingNow >= 0)
                 setRecording(*recordingNow);  // what the camera says it does
               const QString text = ptzui::outcomeText(o, start ? tr("The camera did not start recording the track.")
                                                                 : tr("The camera did not stop recording the track."));
               if (!text.isEmpty()) hint(text);
             });
}

void PTZOrbitEditWidget::closeForGoneDevice() {
  // A recording the device can no longer be told to stop is over for the dialog.
  m_wait.cancel();
  // The buttons and the recording state are reset before closing, so a later opening does not
  // start with disabled buttons or a recording that cannot be stopped. close() is called directly,
  // as the close button refuses while a recording is shown.
  m_btnRecord->setEnabled(true);
  m_ckbTrack->setEnabled(true);
  setRecording(0);
  ptzui::deviceGone();
  close();
}

void PTZOrbitEditWidget::on_m_btnClose_clicked() {
  // Closing in the middle of a recording would leave the camera recording with no stop button on
  // screen, so the user has to finish it first.
  if (m_bRecording || m_wait.active()) return hint(tr("Please finish recording track first"));
  close();
}

void PTZOrbitEditWidget::paintEvent(QPaintEvent* e) {
  DropShadowWidget::paintEvent(e);
  paintTitle(this);
}

// ---------------------------------------------------------------------------
// PTZOrbitWidget

PTZOrbitWidget::PTZOrbitWidget(MainviewPTZWidget* ptz, QWidget* parent) : QWidget(parent), m_pPtzWidget(ptz) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("PTZOrbitWidget"));
  resize(205, 213);
  setWindowTitle(tr("PTZOrbitWidget"));
  // Has to run before connectSlotsByName(), which looks up the three buttons by the names given
  // here.
  m_listView = buildRoutePage(this, &m_btnOrbitRun, "m_btnOrbitRun", &m_btnOrbitStop, "m_btnOrbitStop",
                              &m_btnOrbitEdit, "m_btnOrbitEdit");
  QMetaObject::connectSlotsByName(this);
  routePagePalette(this);
  setButtonStyleSheet(m_btnOrbitRun, SKIN_PTZ, "ptz_presetRun.png", "ptz_presetRunA.png", "ptz_presetRunA.png", "", "");
  setButtonStyleSheet(m_btnOrbitStop, SKIN_PTZ, "ptz_cruiseStop.png", "ptz_cruiseStopA.png", "ptz_cruiseStopA.png",
                      "", "");
  setButtonStyleSheet(m_btnOrbitEdit, SKIN_PTZ, "ptz_presetEdit.png", "ptz_presetEditA.png", "ptz_presetEditA.png",
                      "", "");
  m_btnOrbitRun->setToolTip(tr("Call orbit route"));
  m_btnOrbitStop->setToolTip(tr("Stop orbit route"));
  m_btnOrbitEdit->setToolTip(tr("Edit orbit route"));
  m_pModel = new QStandardItemModel(this);
  m_listView->setModel(m_pModel);
  m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pMessageBox = new QNvrWebMessageBox(this);
  m_pOrbitEditWidget = new PTZOrbitEditWidget(this);
}

void PTZOrbitWidget::setOrbitRouteCount(const int& count) {
  if (!m_pModel) return;
  // The same tracks listed again keep the row the user chose.
  if (boundedCount(count) == m_iOrbitRouteCount && m_pModel->rowCount() == m_iOrbitRouteCount) return;
  m_pModel->clear();
  m_iOrbitRouteCount = boundedCount(count);
  for (int n = 1; n <= m_iOrbitRouteCount; ++n)
    m_pModel->appendRow(new QStandardItem(tr("Orbit route") + QLatin1Char(':') + QString::number(n)));
}

void PTZOrbitWidget::on_m_btnOrbitRun_clicked() {
  const QModelIndexList rows = m_listView->selectionModel()->selectedRows(0);
  if (rows.isEmpty()) {
    m_pMessageBox->setTitle(tr("Hint"));
    m_pMessageBox->setText(tr("Please select a orbit route"));
    m_pMessageBox->show();
    return;
  }
  if (ORV_DEV_INFO* dev = m_device.get())
    m_action.send(dev, ptztext::startLocus(rows.first().row() + 1), tr("The camera did not start the orbit route."));
}

void PTZOrbitWidget::on_m_btnOrbitStop_clicked() {
  if (ORV_DEV_INFO* dev = m_device.get())
    m_action.send(dev, ptztext::stopLocus(), tr("The camera did not stop the orbit route."));
}

void PTZOrbitWidget::setDevice(ORV_DEV_INFO* dev) {
  // An action still open for another device is dropped before the new one is set; afterwards the
  // two could no longer be told apart.
  if (!m_device.refersTo(dev)) m_action.cancel();
  m_device.set(dev);
}

void PTZOrbitWidget::hint(const QString& text) {
  m_pMessageBox->setTitle(tr("Hint"));
  m_pMessageBox->setText(text);
  m_pMessageBox->show();
}

// Loads the editor from the panel and shows it. The setters come before refreshData(), which
// builds the route box from the count and the tracking box from the track data.
void PTZOrbitWidget::on_m_btnOrbitEdit_clicked() {
  if (!m_pOrbitEditWidget || !m_pPtzWidget) return;
  m_pOrbitEditWidget->setDevice(m_device.get());
  m_pOrbitEditWidget->setOrbitRouteCount(m_pPtzWidget->locusInfo().line_max);
  m_pOrbitEditWidget->setLineData(m_pPtzWidget->locusLineData());
  m_pOrbitEditWidget->refreshData();
  m_pOrbitEditWidget->show();
  // The track list says whether the camera records one (the editor follows it).
  if (ORV_DEV_INFO* dev = m_device.get()) logSend(ptzsend::command(dev, ptztext::request("GetLocusList")));
}
