#include "liveview/grid_services.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "device/live/video_management.h"
#include "function/data_acquision_ctrl.h"
#include "function/kalmora_client_function.h"
#include "liveview/grid_events.h"
#include "liveview/patrol_scheme_manager.h"
#include "liveview/video_form_pane.h"
#include "render/audio/audio_input.h"

GridPane* GridServices::createPane(MainviewVideoWidget* grid, int index, bool d3d) {
  return makeVideoFormPane(grid, index, d3d);
}

void GridServices::postPatrolTick() {
  if (g_mainWindow) QCoreApplication::postEvent(g_mainWindow, new KalmoraEvent(EVENT_PATROL_TICK, 0, 0));
}

int GridServices::enabledSchemeInterval() { return PatrolSchemeManager::getInstance()->getEnabledSchemeInterval(); }

void GridServices::setScreenMode(int screenNumber) { DataAcquisionCtrl::getInstance()->setScreenMode(screenNumber); }

void GridServices::setPatrolState(bool patrolling) { DataAcquisionCtrl::getInstance()->setPatrolState(patrolling); }

void GridServices::addTurnPageCount() { DataAcquisionCtrl::getInstance()->addTurnPageCount(); }

bool GridServices::readLiveViewConfig(LiveViewConfig* out) { return getConfigItem(5, out) == 0; }

void GridServices::writeLiveViewConfig(const LiveViewConfig& in) { setConfigItem(5, &in); }

int GridServices::updateIntervalTime() { return ClientConfig::getInstance()->getUpdateIntervalTime(); }

void GridServices::setAppAliveTime() { ClientConfig::getInstance()->setAppAliveTime(); }

DeviceRegistry* GridServices::registry() { return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr; }

QByteArray GridServices::localOwner() { return QByteArray(g_localUserName); }

QByteArray GridServices::cloudOwner() { return QByteArray(g_cloudUserName); }

int GridServices::startTalkCapture(AudioInput* input, const TalkAudioParam& param) {
  return input ? input->initializeAudio(param) : -1;
}

void GridServices::stopTalkCapture(AudioInput* input) {
  if (input) input->stop();
}

void GridServices::stopAudioPlay() {
  if (g_clientFunction && g_clientFunction->m_pVideoManagement) g_clientFunction->m_pVideoManagement->stopAudioPlay();
}

void GridServices::runResultDialog(QWidget* parent, int kind, const QList<BatchPathInfo>& items) {
  // A plain list of the saved files until the playback module's result
  // browser is at hand.
  QDialog dlg(parent);
  dlg.setWindowTitle(kind == 0 ? QCoreApplication::translate("MainviewVideoWidget", "Snapshot")
                               : QCoreApplication::translate("MainviewVideoWidget", "Recording"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* list = new QListWidget(&dlg);
  for (const BatchPathInfo& info : items) {
    const QString text = info.errorText.isEmpty()
                             ? QCoreApplication::translate("MainviewVideoWidget", "Save Path:%1").arg(info.filePath)
                             : info.errorText;
    auto* item = new QListWidgetItem(text, list);
    if (!info.preview.isNull()) item->setIcon(QIcon(info.preview));
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  layout->addWidget(buttons);
  // Wide enough for the whole paths (within the screen).
  const int wanted = list->sizeHintForColumn(0) + 60;
  const QRect screen = parent && parent->screen() ? parent->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
  dlg.resize(std::min(std::max(wanted, 420), screen.width() * 4 / 5), 320);
  dlg.exec();
}

namespace {
GridServices::PurchaseDialogRunner& purchaseRunner() {
  static GridServices::PurchaseDialogRunner r;
  return r;
}
}  // namespace

void GridServices::setPurchaseDialogRunner(PurchaseDialogRunner runner) { purchaseRunner() = std::move(runner); }

void GridServices::runPurchaseDialog(QWidget* parent, const QString& devName, const QString& devSN,
                                     const QString& devId) {
  if (purchaseRunner()) purchaseRunner()(parent, devName, devSN, devId);
}
