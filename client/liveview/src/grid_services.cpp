/*
 * Links the video grid to the rest of the client by forwarding its calls to singletons, global
 * objects and the pane factory. Calls that go through the main window, the client function object
 * or an audio input check for null first and then answer false, null or -1, or do nothing. The two
 * dialogs are run by functions registered from outside, and until one is registered its dialog
 * call has no effect.
 */
#include "liveview/grid_services.h"

#include <QCoreApplication>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "device/live/video_management.h"
#include "function/data_acquision_ctrl.h"
#include "function/kalmora_client_function.h"
#include "liveview/grid_events.h"
#include "liveview/patrol_scheme_manager.h"
#include "liveview/video_form_pane.h"
#include "pageif/main_window_views.h"
#include "render/audio/audio_input.h"

GridPane* GridServices::createPane(MainviewVideoWidget* grid, int index, bool d3d) {
  return makeVideoFormPane(grid, index, d3d);
}

bool GridServices::liveRestorePending() const {
  // The cast gives null both when there is no main window and when the window does not implement
  // PageHostIf; either way the answer is false.
  const auto* host = dynamic_cast<const PageHostIf*>(g_mainWindow.load());
  return host && host->liveRestorePending();
}

bool GridServices::restoreAwaited(const ORV_DEV_INFO* dev) const {
  const auto* host = dynamic_cast<const PageHostIf*>(g_mainWindow.load());
  return host && host->restoreAwaited(dev);
}

void GridServices::postPatrolTick() {
  // The event queue takes ownership of the event, so it has to be created with new. The tick is
  // handled later by the window's event loop, not within this call.
  if (g_mainWindow) QCoreApplication::postEvent(g_mainWindow, new KalmoraEvent(EVENT_PATROL_TICK, 0, 0));
}

int GridServices::enabledSchemeInterval() { return PatrolSchemeManager::getInstance()->getEnabledSchemeInterval(); }

void GridServices::setScreenMode(int screenNumber) { DataAcquisionCtrl::getInstance()->setScreenMode(screenNumber); }

void GridServices::setPatrolState(bool patrolling) { DataAcquisionCtrl::getInstance()->setPatrolState(patrolling); }

void GridServices::addTurnPageCount() { DataAcquisionCtrl::getInstance()->addTurnPageCount(); }

// Reading and writing must name the same configuration item, 5.
bool GridServices::readLiveViewConfig(LiveViewConfig* out) { return getConfigItem(5, out) == 0; }

void GridServices::writeLiveViewConfig(const LiveViewConfig& in) { setConfigItem(5, &in); }

int GridServices::updateIntervalTime() { return ClientConfig::getInstance()->getUpdateIntervalTime(); }

void GridServices::setAppAliveTime() { ClientConfig::getInstance()->setAppAliveTime(); }

// Null until the client function object exists, so callers check the result, as
// onCloudTalkResponse does.
DeviceRegistry* GridServices::registry() { return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr; }

QByteArray GridServices::localOwner() { return QByteArray(g_localUserName); }

QByteArray GridServices::cloudOwner() { return QByteArray(g_cloudUserName); }

int GridServices::startTalkCapture(AudioInput* input, const TalkAudioParam& param) {
  // The grid turns any non-zero result into -3, which shows the user the microphone message.
  return input ? input->initializeAudio(param) : -1;
}

void GridServices::stopTalkCapture(AudioInput* input) {
  if (input) input->stop();
}

void GridServices::stopAudioPlay() {
  if (g_clientFunction && g_clientFunction->m_pVideoManagement) g_clientFunction->m_pVideoManagement->stopAudioPlay();
}

namespace {
GridServices::PurchaseDialogRunner& purchaseRunner() {
  // Built on first use and returned by reference, so the setter and the run call share one object
  // whatever the start-up order.
  static GridServices::PurchaseDialogRunner r;
  return r;
}

GridServices::ResultDialogRunner& resultRunner() {
  static GridServices::ResultDialogRunner r;
  return r;
}
}  // namespace

void GridServices::setResultDialogRunner(ResultDialogRunner runner) { resultRunner() = std::move(runner); }

void GridServices::runResultDialog(QWidget* parent, int kind, const QList<BatchPathInfo>& items) {
  // The grid's showResults queues results that arrive before this returns, so the runner should
  // return only once its dialog has closed.
  if (resultRunner() && !items.isEmpty()) resultRunner()(parent, kind, items);
}

void GridServices::setPurchaseDialogRunner(PurchaseDialogRunner runner) { purchaseRunner() = std::move(runner); }

void GridServices::runPurchaseDialog(QWidget* parent, const QString& devName, const QString& devSN,
                                     const QString& devId) {
  if (purchaseRunner()) purchaseRunner()(parent, devName, devSN, devId);
}
