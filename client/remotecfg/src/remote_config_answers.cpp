// The remote configuration dialog's answer routing: each answer of its device
// the answer router delivers is parsed by code into the data store (or the media
// record) and refreshes the page showing; the network restart's outcome and
// the device type values are handled here.
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>

#include <string>

#include "core/kalmora_event.h"
#include "function/client_types.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rc_limits.h"
#include "device/device_request.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/remote_cfg_store_answers.h"
#include "remotecfg/remote_cfg_widget.h"
#include "remotecfg/remote_config_setting.h"
#include "core/log_categories.h"

void RemoteConfigSetting::startNetworkRestart() {
  if (!m_waitPage || !m_currentPage) return;
  waitForAnswer(tr("Restarting the network, please wait..."));
  m_currentPage->restartNetwork();
  // The restart's own deadline decides (a page with no request of its own
  // is given the dialog's).
  if (m_currentPage->restartingNetwork() && m_answerTimer) m_answerTimer->stop();
}

void RemoteConfigSetting::networkRestarted(int pageId, const RequestOutcome& o) {
  // A restart the user left (another page, another device) shows nothing.
  if (!isCurrent(pageId) || !m_waitPage || m_stackedWidget->currentWidget() != m_waitPage ||
      m_waitPage->failureShown())
    return;
  if (m_answerTimer) m_answerTimer->stop();
  if (o.taken()) {
    m_waitPage->hide();
    m_stackedWidget->setCurrentWidget(m_currentPage);
    return;
  }
  const QString reason = !o.sent                              ? tr("the command could not be sent.")
                         : o.kind == RequestOutcome::NoAnswer ? o.unansweredText(tr("the device did not answer."))
                                                              : tr("it answered with error %1.").arg(o.result);
  m_waitPage->showFailure(tr("The network restart was not confirmed: %1").arg(reason));
}

void RemoteConfigSetting::listenForAnswers() {
  // The stores it reads follow the devices' answers; the data store, held
  // for this device, takes no other device's network configuration.
  RemoteCfgStoreAnswers::start();
  RemoteCfgStoreAnswers::hold(this, m_device);
  // A page's reads, saves and commands come back to the page's own requests
  // (readAnswered, followSave, networkRestarted); the
  // dialog follows only these answers of its device, while it is shown: the
  // capability and device type records, which it asks for without a page.
  static const QList<int> kFollowed = {1020, 1030, 1428};
  m_answers = AnswerRouter::instance().subscribe(m_device, kFollowed, [this](const DeviceAnswer& a) {
    if (isVisible() && m_device) onDeviceResponse(m_device, a.text.constData(), a.packedCode);
  });
}

void RemoteConfigSetting::followSave(int pageId, int code, bool taken) {
  RemoteCfg_Widget* p = isCurrent(pageId) ? m_pages.value(pageId) : nullptr;
  if (!p) return;
  // A recovery the device took is followed by its restart; a refusal is not.
  if (pageId == 504) {
    if (taken && (code == 1002 || code == 1096 || code == 1801)) p->onRebootBtnClicked();
    return;
  }
  // The account list is read again after a change, whatever its outcome.
  if (pageId == 500) {
    p->readSettings(203);
    return;
  }
  // The network restart follows a save the device took, never a refusal.
  if (!taken || !m_waitPage) return;
  if (pageId == 105) {
    std::string password;
    p->copyPasswordText(password);
    RemoteCfgData::getInstance()->p2pConfig.Passwd = password;
  }
  qCDebug(lcRemoteCfg) << "RemoteConfigSetting: save" << code << "taken, the network restarts";
  startNetworkRestart();
}

bool RemoteConfigSetting::regionSavesIot() const {
  // Only the new form of a tab writes the IoT alarm document with its rules.
  return m_capability.RegionDet_V1 || m_capability.CrossDet_V1;
}

void RemoteConfigSetting::showWhenRead(int pageId, RemoteCfg_Widget* p, bool preview, bool needsAll) {
  // Another of its reads still awaited, or one of them failed (the wait
  // page says so): the page is not shown.
  if (needsAll) {
    if (!p->readingCodes().isEmpty() || !p->exchange().isRead()) return;
    if (m_waitPage && m_stackedWidget && m_stackedWidget->currentWidget() == m_waitPage && m_waitPage->failureShown())
      return;
  }
  showPage(pageId);
  if (preview) p->startPreview();
  update();
}

void RemoteConfigSetting::readAnswered(RemoteCfg_Widget* page, int code, const RequestOutcome& o) {
  if (!m_device) return;
  if (o.kind == RequestOutcome::NoAnswer) {
    // The page shown waits for this read: the device let its deadline pass.
    if (page && page == m_currentPage && m_stackedWidget && m_stackedWidget->currentWidget() == m_waitPage &&
        !m_waitPage->failureShown())
      showReadFailure(o.unansweredText(tr("the device did not answer.")), code);
    return;
  }
  const int packed = static_cast<int>((static_cast<unsigned>(o.result) & 0xFFu) << 24 | (static_cast<unsigned>(code) & 0xFFFFFFu));
  onDeviceResponse(m_device, o.text.isNull() ? nullptr : o.text.constData(), packed);
}

void RemoteConfigSetting::onDeviceResponse(ORV_DEV_INFO* dev, const char* xml, int packedCode) {
  if (!dev || dev != m_device) return;  // another device's answer
  const int code = packedCode & 0xFFFFFF;
  const int result = static_cast<signed char>((static_cast<unsigned>(packedCode) >> 24) & 0xFF);
  RemoteCfgData* store = RemoteCfgData::getInstance();
  // A save's answer reaches the page that sent it by itself (its request,
  // through the answer router): the dialog only follows what comes after.
  // An answer with an error result, or one that does not parse, is never
  // taken into the store nor shown as the device's settings.
  const QString decoded = RemoteCfgData::decodeAnswer(xml);
  // Parsed answers are judged by their parser (which also takes the raw
  // texts some cameras send); the others must be well-formed XML.
  const bool readable = result >= 0 && xml && *xml;
  bool parseRan = false;
  int parsed = 0;
  auto parse = [&]() {
    parseRan = true;
    return parsed = readable ? store->parseResponse(xml, code) : -1;
  };
  auto pageIf = [&](int id) -> RemoteCfg_Widget* { return isCurrent(id) ? m_pages.value(id) : nullptr; };
  // The current page id when this answer is its read settings; after an
  // answer that is not, the read failure is shown instead (null).
  auto readPage = [&](int id) -> RemoteCfg_Widget* {
    RemoteCfg_Widget* p = pageIf(id);
    if (!p) return nullptr;
    const bool taken =
        readable && (parseRan ? parsed >= 0 : isXmlElementText(decoded)) && p->acceptsAnswer(decoded, code);
    if (taken) return p;
    if (parseRan && parsed == kRcNumberUnreadable)
      showReadFailure(tr("a setting in its answer that should be a number is not one."), code);
    else if (result < 0)
      showReadFailure(tr("it answered with error %1.").arg(result), code);
    else if (parseRan && parsed == kRcListNotWhole)
      showReadFailure(tr("a list in its answer holds fewer entries than its count names."), code);
    else if (parseRan && parsed == kRcCountUnreadable)
      showReadFailure(tr("the count of a list in its answer is not a number."), code);
    else if (parseRan && parsed == kRcListTooLong)
      showReadFailure(tr("one of its time span lists holds more than %1 spans, more than this page can take.")
                          .arg(kRcMaxTimeSpans),
                      code);
    else
      showReadFailure(tr("its answer could not be understood."), code);
    return nullptr;
  };
  auto refreshShow = [&](int id) {
    if (RemoteCfg_Widget* p = readPage(id)) {
      p->onRefreshUI();
      showPage(id);
    }
  };
  auto refreshText = [&](int id, int passedCode) {
    if (RemoteCfg_Widget* p = readPage(id)) {
      p->onRefreshUI(decoded, passedCode);
      showPage(id);
    }
  };
  // The Network Status page shows once its status and, with the Cloudhost
  // Config page filed, that page's login switch (the open-cloud button's)
  // were both read; a cloud host answer it does not read is not its own.
  auto refreshStatus = [&]() {
    if (code == 315 && !isFiled(105)) return;
    if (RemoteCfg_Widget* p = readPage(100)) {
      p->onRefreshUI();
      showWhenRead(100, p, false, isFiled(105));
    }
  };
  auto refreshPreview = [&](int id) {
    if (RemoteCfg_Widget* p = readPage(id)) {
      p->onRefreshUI();
      showPage(id);
      p->startPreview();
      update();
    }
  };

  switch (code) {
    case 202: parse(); refreshText(501, 202); break;
    case 203: refreshText(500, 206); break;  // the account page reads its list under 206
    case 204: refreshText(503, 204); break;
    case 205: refreshText(502, 205); break;
    case 206: parse(); refreshText(505, 206); break;
    case 305: parse(); refreshShow(101); break;
    case 315:
      parse();
      refreshShow(105);
      refreshStatus();
      break;
    case 316: parse(); refreshShow(111); break;
    case 326: qCDebug(lcRemoteCfg) << "RemoteConfigSetting: answer 326, result" << result; break;
    case 500: {
      static const int mediaPages[] = {307, 308, 304, 303, 305, 301};
      const int dealt = readable ? store->dealMediaPrivateHideConfigXml(xml, &m_mediaConfig) : -1;
      if (dealt != 0) {
        parseRan = true;
        parsed = dealt < 0 ? dealt : -1;
        for (int id : mediaPages) readPage(id);
        break;
      }
      if (RemoteCfg_Widget* p = readPage(307)) {
        p->onRefreshUI(&m_mediaConfig);
        showPage(307);
        p->startPreview();
        update();
        QCoreApplication::postEvent(p, new KalmoraEvent(EVENT_RMCFG_CHECK_MASK, 0, 0));
      }
      for (int id : {308, 304, 303, 305, 301})
        if (RemoteCfg_Widget* p = readPage(id)) {
          p->onRefreshUI(&m_mediaConfig);
          showPage(id);
        }
      break;
    }
    case 501: parse(); refreshPreview(302); refreshPreview(300); break;
    case 600: parse(); refreshShow(108); break;
    case 700: parse(); break;
    case 800:
      parse();
      refreshShow(200);
      if (!m_capability.iot_humanoid_alarm) refreshPreview(201);
      break;
    case 1012:
    case 1019: refreshText(506, code); break;
    case 1020:
    case 1428:
      // A capability or algorithm list of the device: the pages are filed by it.
      if (readable) updateDeviceCapability(m_device, decoded);
      break;
    case 1026: parse(); refreshStatus(); break;
    case 1030: {
      parse();
      const int ipc = store->ipcType.IPC_Type;
      const int model = store->ipcType.DevMType;
      for (int id : {300, 302})
        if (RemoteCfg_Widget* p = m_pages.value(id)) p->setIpcType(ipc);
      for (int id = 252; id <= 258; ++id)
        if (RemoteCfg_Widget* p = m_pages.value(id)) p->setDevMType(model);
      if (RemoteCfg_Widget* p = m_pages.value(100)) p->onShowUI(model);
      break;
    }
    case 1031:
      // The encoding page's first read: a refused or garbled list is its
      // read failure, shown at once (the page asks for its settings only
      // once the list was read).
      parse();
      if (RemoteCfg_Widget* p = readPage(302)) p->onRefreshCapability();
      break;
    case 1201:
      parse();
      if (pageIf(700))
        refreshShow(700);
      else if (readable && parsed >= 0 && pageIf(506))  // a part of the device information only
        refreshText(506, 1201);
      break;
    case 1300:
      // The fill light page saves the IoT light switch with the light board:
      // it shows once both were read.
      parse();
      if (RemoteCfg_Widget* p = readPage(306)) {
        p->onRefreshUI();
        showWhenRead(306, p, false, true);
      }
      break;
    case 1402:
      parse();
      if (RemoteCfg_Widget* p = readPage(252)) {
        p->onRefreshUI(0);
        p->onRefreshUI(1);
        showWhenRead(252, p, true, regionSavesIot());
      }
      break;
    case 1404: parse(); refreshPreview(254); break;
    case 1407: parse(); refreshPreview(253); break;
    case 1412:
      parse();
      if (RemoteCfg_Widget* p = readPage(258)) {
        p->onRefreshUI(10);
        p->onRefreshUI(11);
        showPage(258);
        p->startPreview();
        update();
      }
      break;
    case 1417:
      parse();
      if (RemoteCfg_Widget* p = readPage(255)) {
        p->onRefreshUI();
        showPage(255);
        update();
      }
      break;
    case 1429:
      parse();
      if (RemoteCfg_Widget* p = readPage(257)) {
        if (m_capability.parabolaAvailable()) p->onRefreshUI();
        showPage(257);
        p->startPreview();
        update();
      }
      break;
    case 1520:
      parse();
      if (RemoteCfg_Widget* p = readPage(306)) {
        p->onRefreshCapability();
        showWhenRead(306, p, false, true);
      }
      break;
    case 1522: {
      parse();
      if (!m_stackedWidget) break;
      refreshShow(256);
      const DeviceCapability& c = m_capability;
      RemoteCfg_Widget* region = m_pages.value(252);
      if (region && parsed >= 0 && (c.iot_ptz_track || c.SUPPORT_IOALARM || c.OfflinePushMsg) && (c.RegionDet_V1 || c.CrossDet_V1)) {
        region->onRefreshUI(0);
        region->onRefreshUI(1);
      }
      // The region page saves the IoT alarms with its rules: it shows once
      // both were read, and an IoT document it could not read is its read
      // failure.
      if (region && regionSavesIot() && isCurrent(252) && m_stackedWidget->currentWidget() == m_waitPage) {
        if (readPage(252)) showWhenRead(252, region, true, true);
      }
      update();
      break;
    }
    case 1700:
      // Fields of the device information and of the maintenance page.
      if (!readable || !isXmlElementText(decoded)) break;
      refreshText(506, 1700);
      refreshText(504, 1700);
      break;
    default: break;
  }
}
