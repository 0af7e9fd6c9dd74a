/*
 * Edits a camera's 3D locate switch and track time and confirms a save by reading the settings
 * back. setDevice() chooses the camera, and setLocateConfig() fills both boxes from its settings.
 * Save sends the chosen values through m_wait, which is fed by onDeviceAnswer(); success is
 * reported once the settings read back match what was sent. One change is awaited at a time, and
 * moving to another device drops it.
 */
#include "ptz/ptz_locate_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <climits>

#include "core/dev_info.h"
#include "widgets/message_box.h"
#include "core/log_categories.h"

PTZLocateWidget::PTZLocateWidget(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("PTZLocateWidget"));
  resize(205, 213);
  setWindowTitle(tr("PTZLocateWidget"));
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(2);
  v->setContentsMargins(0, 0, 0, 0);
  v->addItem(new QSpacerItem(188, 15, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* g = new QGridLayout();
  g->setObjectName(QStringLiteral("gridLayout"));
  g->setSpacing(6);
  auto* lbStatus = new QLabel(tr("3D Locate Status"), this);
  lbStatus->setObjectName(QStringLiteral("m_lbLocateStatus"));
  m_cbbLocateStatus = new QComboBox(this);
  m_cbbLocateStatus->setObjectName(QStringLiteral("m_cbbLocateStatus"));
  auto* lbTime = new QLabel(tr("Track Time"), this);
  lbTime->setObjectName(QStringLiteral("m_lbTrackTime"));
  m_cbbTrackTime = new QComboBox(this);
  m_cbbTrackTime->setObjectName(QStringLiteral("m_cbbTrackTime"));
  g->addWidget(lbStatus, 0, 0);
  g->addWidget(m_cbbLocateStatus, 0, 1);
  g->addWidget(lbTime, 1, 0);
  g->addWidget(m_cbbTrackTime, 1, 1);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(1, 4);
  v->addLayout(g);
  v->addItem(new QSpacerItem(168, 69, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* h = new QHBoxLayout();
  h->setObjectName(QStringLiteral("horizontalLayout"));
  h->setSpacing(2);
  h->addItem(new QSpacerItem(88, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_btnSave = new QPushButton(tr("save"), this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  m_btnSave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_btnSave->setMinimumSize(75, 23);
  h->addWidget(m_btnSave);
  h->setStretch(0, 10);
  v->addLayout(h);
  v->addItem(new QSpacerItem(178, 15, QSizePolicy::Minimum, QSizePolicy::Expanding));
  // The indexes follow the order in which the items were added: spacer, grid, spacer, button row,
  // spacer. Inserting an item above means renumbering these.
  v->setStretch(0, 1);
  v->setStretch(1, 4);
  v->setStretch(2, 4);
  v->setStretch(3, 1);
  v->setStretch(4, 1);

  QPalette pal;
  pal.setBrush(QPalette::Window, QBrush(QColor(202, 203, 205)));
  // Without this flag Qt does not paint a child widget's Window brush, and the grey set in the
  // palette would not show.
  setAutoFillBackground(true);
  setPalette(pal);
  m_msgBox = new QNvrWebMessageBox(this);
  // The order matters: the index of an item is the status value itself, 0 for closed and 1 for
  // open. Both loading and saving use the index directly.
  m_cbbLocateStatus->addItem(tr("close "));
  m_cbbLocateStatus->addItem(tr("open"));
  connect(m_btnSave, &QPushButton::clicked, this, &PTZLocateWidget::onBtnSaveclicked);
}

void PTZLocateWidget::setLocateConfig(const PTZLOCATE_INFO& cfg) {
  // Any status other than 0 or 1 selects nothing, and a save is then refused until the user picks
  // a state.
  m_cbbLocateStatus->setCurrentIndex(cfg.status == 0 || cfg.status == 1 ? cfg.status : -1);
  // A step of 0 describes no range of times, so the times already listed and the device's stored
  // status are left as they are.
  if (cfg.time_step == 0) return;
  if (ORV_DEV_INFO* dev = m_device.get()) dev->locateStatus = cfg.status;
  m_cbbTrackTime->clear();
  // A negative step would never reach time_max: it offers nothing.
  if (cfg.time_step > 0) {
    // With a minimum of 10, a maximum of 30 and a step of 10 this lists 10, 20 and 30. The counter
    // is a long long so that adding the step cannot overflow an int, and 10000 entries are the
    // most a huge range can produce.
    for (long long v = cfg.time_min; v <= cfg.time_max && m_cbbTrackTime->count() < 10000; v += cfg.time_step) {
      m_cbbTrackTime->addItem(QString::number(v));
      if (v + cfg.time_step > INT_MAX) break;
    }
  }
  // A current time that lies between two steps is not in the list. The box then stays on its first
  // entry, which Qt selected when it was added.
  const int i = m_cbbTrackTime->findText(QString::number(cfg.time_now));
  if (i >= 0) m_cbbTrackTime->setCurrentIndex(i);
}

void PTZLocateWidget::clearLocateConfig() {
  m_cbbLocateStatus->setCurrentIndex(-1);
  m_cbbTrackTime->clear();
}

// Refuses to send while an earlier change is unanswered or while no switch state is selected, and
// tells the user why.
void PTZLocateWidget::onBtnSaveclicked() {
  ORV_DEV_INFO* dev = m_device.get();
  if (!dev) return;
  if (m_wait.active()) return tell(ptzui::waitText());
  const int status = m_cbbLocateStatus->currentIndex();
  // No switch state shown or chosen: nothing the camera could be given.
  if (status < 0) return tell(tr("The camera's locate settings are not known yet."));
  // If the camera offered no times, 0 is sent as the time and the time read back is left out of
  // the comparison.
  const bool timed = m_cbbTrackTime->count() > 0;
  const int timeNow = timed ? m_cbbTrackTime->currentText().toInt() : 0;
  // The camera does not answer the change itself: the settings read back
  // say whether it took them, and only then is the save reported.
  m_wait.run(
      dev, ptztext::setLocateCfg(status, timeNow), "GetLocateCfg",
      [status, timed, timeNow](const QByteArray& answer) {
        bool ok = false;
        const PTZLOCATE_INFO now = ptzanswer::parseLocate(answer, &ok);
        // After sending status 1 and time 30, an answer with 1 and 30 confirms the save; 1 and 20
        // does not.
        return ok && now.status == status && (!timed || now.time_now == timeNow);
      },
      [this, status](PtzChangeWait::Outcome o) {
        if (o == PtzChangeWait::Outcome::Took) {
          // The device is looked up again because this runs later than the click and the device
          // may be gone by then. Its stored status changes only after the camera has confirmed it.
          if (ORV_DEV_INFO* d = m_device.get()) d->locateStatus = status;
          return tell(tr("Successfully saved"));
        }
        tell(ptzui::outcomeText(o, tr("The camera did not take the locate settings.")));
      });
}

void PTZLocateWidget::setDevice(ORV_DEV_INFO* dev) {
  // The comparison has to come before set(), which would make the two devices equal and leave the
  // old wait running.
  if (!m_device.refersTo(dev)) m_wait.cancel();
  m_device.set(dev);
}

void PTZLocateWidget::onDeviceAnswer(const QByteArray& text) { m_wait.onAnswer(text); }

void PTZLocateWidget::tell(const QString& text) {
  m_msgBox->setTitle(QString());
  m_msgBox->setText(text);
  m_msgBox->show();
}
