/*
 * Shows a camera's presets as a list and lets the user call, add, delete or watch them. The panel
 * supplies the device, presets, cruise points and answers; the dialogs created here do the asking.
 * Storing and deleting go through m_wait, which reads the preset list back before the outcome is
 * told, and the rows themselves change when setPresetList() receives a list. An event filter on
 * the four buttons stops their use while the device has a PTZ restriction text.
 */
#include "ptz/ptz_preset_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "core/error_texts.h"
#include "core/screen_utils.h"
#include "ptz/preset_dialogs.h"
#include "widgets/message_box.h"

PTZPresetWidget::PTZPresetWidget(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("PTZPresetWidget"));
  resize(239, 214);
  setWindowTitle(QStringLiteral("Form"));
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(2);
  v->setContentsMargins(0, 0, 0, 0);
  auto* h = new QHBoxLayout();
  h->setObjectName(QStringLiteral("horizontalLayout_3"));
  h->setSpacing(4);
  h->addItem(new QSpacerItem(78, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // Buttons appear from left to right in the order of these calls. The spacer added before them is
  // item 0 and takes the stretch, which keeps them at the right edge.
  auto button = [this, h](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(18, 18);
    b->setMaximumSize(18, 18);
    h->addWidget(b);
    return b;
  };
  m_btnPresetWatch = button("m_btnPresetWatch");
  m_btnPresetRun = button("m_btnPresetRun");
  m_btnPresetEdit = button("m_btnPresetEdit");
  m_btnPresetDelte = button("m_btnPresetDelte");
  h->setStretch(0, 10);
  v->addLayout(h);
  m_listView = new QListView(this);
  m_listView->setObjectName(QStringLiteral("m_listView"));
  v->addWidget(m_listView);
  m_lblListNote = new QLabel(this);
  m_lblListNote->setObjectName(QStringLiteral("m_lblListNote"));
  m_lblListNote->setWordWrap(true);
  m_lblListNote->setTextFormat(Qt::PlainText);
  m_lblListNote->hide();
  v->addWidget(m_lblListNote);
  QMetaObject::connectSlotsByName(this);

  QPalette pal;
  pal.setBrush(QPalette::Window, QBrush(QColor(202, 203, 205)));
  setAutoFillBackground(true);
  setPalette(pal);
  setButtonStyleSheet(m_btnPresetRun, SKIN_PTZ, "ptz_presetRun.png", "ptz_presetRunA.png", "ptz_presetRunA.png", "", "");
  setButtonStyleSheet(m_btnPresetEdit, SKIN_PTZ, "ptz_presetEdit.png", "ptz_presetEditA.png", "ptz_presetEditA.png",
                      "", "");
  setButtonStyleSheet(m_btnPresetDelte, SKIN_PTZ, "ptz_presetDelete.png", "ptz_presetDeleteA.png",
                      "ptz_presetDeleteA.png", "", "");
  setButtonStyleSheet(m_btnPresetWatch, SKIN_PTZ, "ptz_watch.png", "ptz_watchA.png", "ptz_watchA.png", "", "");
  // The filter sees presses before the buttons do, so a restricted action is stopped without a
  // test in each click handler.
  for (QPushButton* b : {m_btnPresetRun, m_btnPresetEdit, m_btnPresetDelte, m_btnPresetWatch}) b->installEventFilter(this);
  m_btnPresetRun->setToolTip(tr("Call preset point"));
  m_btnPresetEdit->setToolTip(tr("Add a preset point"));
  m_btnPresetDelte->setToolTip(tr("Delete preset points"));
  m_btnPresetWatch->setToolTip(tr("set watch points"));

  m_model = new QStandardItemModel(this);
  m_listView->setModel(m_model);
  m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);

  m_addPresetDlg = new AddPresetDlg(this);
  // The add dialog reads this model to notice a preset that already exists, so the rows here must
  // carry kEntryRole.
  m_addPresetDlg->setListModel(m_model);
  // Routes new presets through storePreset(), which waits for the camera's list, in place of the
  // dialog's own plain send.
  m_addPresetDlg->setStore([this](ORV_DEV_INFO* dev, const QString& value) { storePreset(dev, value); });
  m_runPresetDlg = new RunPresetDlg(this);
  m_delPresetDlg = new DelPresetDlg(this);
  m_watchPresetDlg = new WatchPresetDlg(this);
  m_msgBox = new QNvrWebMessageBox(this);
}

// Deleting a child removes it from its parent, so QWidget's destructor does not delete these a
// second time.
PTZPresetWidget::~PTZPresetWidget() {
  delete m_msgBox;
  delete m_addPresetDlg;
  delete m_runPresetDlg;
  delete m_delPresetDlg;
  delete m_watchPresetDlg;
}

void PTZPresetWidget::setDevice(ORV_DEV_INFO* dev) {
  // A change awaited from another device is no longer this page's to tell.
  if (m_device.get() != dev) m_wait.cancel();
  m_device.set(dev);
  // Only hidden here: whether a camera has a watch position at all is the
  // panel's to say when it is reset for the camera.
  if (dev && (dev->type == DEV_KIND_ONVIF || dev->type == DEV_KIND_RTSP)) m_btnPresetWatch->setVisible(false);
}

// The watch button makes sense for a device with the IoT PTZ capability that is neither ONVIF nor
// RTSP. Without a device the answer is false.
bool PTZPresetWidget::offersWatch(const ORV_DEV_INFO* dev) {
  return dev && dev->capIotPtzControl && dev->type != DEV_KIND_ONVIF && dev->type != DEV_KIND_RTSP;
}

// Hides entries that contain a lower-case 's' or 'o' or that have a '#' after the first character.
// "12" and "#3" are shown, "3#1" is not. The watch dialog applies the same rule, so both lists
// show the same presets.
bool PTZPresetWidget::isShownEntry(const QString& entry) {
  if (entry.contains(QLatin1Char('s')) || entry.contains(QLatin1Char('o'))) return false;
  return entry.indexOf(QLatin1Char('#')) <= 0;
}

void PTZPresetWidget::setPresetList(const VEC_PTZPRESET& presets) {
  // The caller may pass m_presets itself to have the rows rebuilt, in which case there is nothing
  // to copy.
  if (&presets != &m_presets) m_presets = presets;
  m_model->removeRows(0, m_model->rowCount());
  for (const PTZPRESET_INFO& p : m_presets) {
    const QString entry = p.text();
    if (!isShownEntry(entry)) continue;
    auto* row = new QStandardItem(tr("Preset point") + QLatin1Char(':') + entry);
    row->setData(entry, kEntryRole);
    m_model->appendRow(row);
  }
  updateListNote();
}

// Says whether the rows come from a successful read. When they do not, old rows stay usable and a
// note below the list warns about them.
void PTZPresetWidget::setListCurrent(bool current) {
  m_listCurrent = current;
  updateListNote();
}

void PTZPresetWidget::updateListNote() {
  if (m_listCurrent) {
    m_lblListNote->hide();
    m_lblListNote->clear();
    return;
  }
  m_lblListNote->setText(m_model->rowCount() > 0
                             ? tr("The preset list could not be read. The presets shown may not be current.")
                             : tr("The preset list could not be read."));
  m_lblListNote->show();
}

// Kept for the delete handler, which warns when a route still visits the preset.
void PTZPresetWidget::setRoutePoints(const VEC_PTZCRUISE_POINT& normal, const VEC_PTZCRUISE_POINT& track) {
  m_normalPoints = normal;
  m_trackPoints = track;
}

void PTZPresetWidget::onDeviceAnswer(const QByteArray& text) { m_wait.onAnswer(text); }

// Sends the preset and counts it as stored once the list read back holds it. If another change is
// still awaited, nothing is sent and the user is told to wait.
void PTZPresetWidget::storePreset(ORV_DEV_INFO* dev, const QString& value) {
  if (!dev) return;
  if (m_wait.active()) return showHint(ptzui::waitText());
  // The rows come from the list read back (the panel hands it to setPresetList).
  m_wait.run(dev, ptztext::setPreset(value), "GetPresetList",
             [value](const QByteArray& answer) { return ptzanswer::readPresetList(answer).holds(value); },
             [this, value](PtzChangeWait::Outcome o) {
               const QString text = ptzui::outcomeText(o, tr("The camera did not store preset point %1.").arg(value));
               // An empty text means the outcome needs no message.
               if (!text.isEmpty()) showHint(text);
             });
}

void PTZPresetWidget::setGuardPreset(int preset) { m_watchPresetDlg->setWatchGuard(preset); }

// The outputs are written only when a row is selected. The preset comes from the row's stored
// entry, not from its displayed text with the prefix.
bool PTZPresetWidget::selectedPreset(QString* preset, int* row) const {
  const QModelIndexList rows = m_listView->selectionModel()->selectedRows(0);
  if (rows.isEmpty()) return false;
  *preset = rows.first().data(kEntryRole).toString();
  *row = rows.first().row();
  return true;
}

void PTZPresetWidget::showHint(const QString& text) {
  m_msgBox->setTitle(tr("Hint"));
  m_msgBox->setText(text);
  m_msgBox->show();
}

void PTZPresetWidget::on_m_btnPresetRun_clicked() {
  QString preset;
  int row = -1;
  ORV_DEV_INFO* dev = m_device.get();
  if (!selectedPreset(&preset, &row)) {
    // A cloud device with an empty list still lets the user call a preset by number through the
    // dialog. In the other cases without a selection the user is asked to pick a row.
    if (isCloudDevice(dev) && m_model->rowCount() == 0) {
      m_runPresetDlg->setDevice(dev);
      m_runPresetDlg->show();
    } else {
      showHint(tr("Please select a preset point"));
    }
    return;
  }
  if (preset.isEmpty() || !dev) return;
  ptzsend::action(dev, ptztext::callPreset(preset));
}

void PTZPresetWidget::on_m_btnPresetEdit_clicked() {
  m_addPresetDlg->setDevice(m_device.get());
  // Has to follow setDevice(), since the device decides between the name field and the number box.
  m_addPresetDlg->updateLayout();
  m_addPresetDlg->show();
}

// Deletes the selected preset after warning about routes that use it. The row is not removed here;
// it goes when the panel passes on a list without it.
void PTZPresetWidget::on_m_btnPresetDelte_clicked() {
  QString preset;
  int row = -1;
  ORV_DEV_INFO* dev = m_device.get();
  if (!selectedPreset(&preset, &row)) {
    if (isCloudDevice(dev) && m_model->rowCount() == 0) {
      m_delPresetDlg->setDevice(dev);
      m_delPresetDlg->show();
    } else {
      showHint(tr("Please select a preset point"));
    }
    return;
  }
  if (preset.isEmpty() || !dev) return;
  if (m_wait.active()) return showHint(ptzui::waitText());
  // A cruise route that visits the preset would keep a point without a position.
  QStringList routes;
  // Ids are compared as text, so preset_id 5 matches the entry "5" and a preset with a name
  // matches no route.
  for (const PTZCRUISE_POINT& p : m_normalPoints)
    if (QString::number(p.preset_id) == preset) routes << tr("Cruise route") + QLatin1Char(':') + QString::number(p.orbit_id);
  for (const PTZCRUISE_POINT& p : m_trackPoints)
    if (QString::number(p.preset_id) == preset)
      routes << tr("Tracking cruise") + QLatin1Char(':') + QString::number(p.orbit_id);
  // A route that visits the preset twice was added twice and should be named once in the question.
  routes.removeDuplicates();
  if (!routes.isEmpty() &&
      !ptzui::question(tr("Tips"),
                       tr("Preset point %1 is used by %2. Delete it all the same?").arg(preset, routes.join(QStringLiteral(", "))),
                       tr("Yes"), tr("No")))
    return;
  // The row goes when the list read back no longer holds the preset.
  m_wait.run(dev, ptztext::clearPreset(preset), "GetPresetList",
             [preset](const QByteArray& answer) {
               const ptzanswer::PresetListRead presets = ptzanswer::readPresetList(answer);
               // The return code has to be checked as well: a list that could not be read holds no
               // presets either and would otherwise pass for a successful delete.
               return presets.rc == 0 && !presets.holds(preset);
             },
             [this, preset](PtzChangeWait::Outcome o) {
               const QString text = ptzui::outcomeText(o, tr("The camera did not delete preset point %1.").arg(preset));
               if (!text.isEmpty()) showHint(text);
             });
}

void PTZPresetWidget::on_m_btnPresetWatch_clicked() {
  m_watchPresetDlg->setPresetList(m_device.get(), m_presets);
  m_watchPresetDlg->show();
}

// Covers the mouse and the keyboard, as a focused button can also be pressed with the space bar.
// Qt delivers a double-click event in place of the second press, so that is caught too. Returning
// true keeps the event from the button, and its click handler does not run.
bool PTZPresetWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress) &&
      (watched == m_btnPresetRun || watched == m_btnPresetEdit || watched == m_btnPresetDelte ||
       watched == m_btnPresetWatch)) {
    ORV_DEV_INFO* dev = m_device.get();
    const QString text = dev ? getPtzRestrictionText(dev) : QString();
    if (!text.isEmpty()) {
      ptzui::warning(tr("Tips"), text);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
