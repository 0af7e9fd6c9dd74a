// The NVR configuration window's answer routing: an answer of the NVR being
// configured, as the answer router delivers it, goes by its whole packed code
// to the one page that handles it.
#include <QByteArray>
#include <QRegularExpression>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "function/kalmora_client_function.h"
#include "nvrconfig/nvr_answer_watch.h"
#include "nvrconfig/nvr_config.h"

namespace {

struct Route {
  int code;
  int page;
};

const Route kRoutes[] = {
    {501, NVR_PAGE_PREVIEW},       {2005, NVR_PAGE_ETHERNET},    {2015, NVR_PAGE_GB28181},
    {2500, NVR_PAGE_GENERAL},      {2505, NVR_PAGE_TIME},        {2510, NVR_PAGE_USER},
    {2515, NVR_PAGE_ETHERNET},     {2550, NVR_PAGE_PREVIEW},     {2560, NVR_PAGE_STREAM},
    {2561, NVR_PAGE_STREAM},       {3000, NVR_PAGE_SYSTEM_INFO}, {3020, NVR_PAGE_MAINTAIN},
    {3030, NVR_PAGE_SYSTEM_INFO},  {3500, NVR_PAGE_DISK},        {3502, NVR_PAGE_DISK},
};

// Every code whose answer, with whatever result, goes to a page's
// onNvrResult: the GETs above, the SETs and the commands of the pages.
const Route kResultRoutes[] = {
    {2500, NVR_PAGE_GENERAL},     {2520, NVR_PAGE_GENERAL},     {2510, NVR_PAGE_USER},
    {2530, NVR_PAGE_USER},        {2505, NVR_PAGE_TIME},        {2525, NVR_PAGE_TIME},
    {2560, NVR_PAGE_STREAM},      {2561, NVR_PAGE_STREAM},      {2565, NVR_PAGE_STREAM},
    {501, NVR_PAGE_PREVIEW},      {525, NVR_PAGE_PREVIEW},      {2550, NVR_PAGE_PREVIEW},
    {2555, NVR_PAGE_PREVIEW},     {2005, NVR_PAGE_ETHERNET},    {2025, NVR_PAGE_ETHERNET},
    {2515, NVR_PAGE_ETHERNET},    {2535, NVR_PAGE_ETHERNET},    {2015, NVR_PAGE_GB28181},
    {2035, NVR_PAGE_GB28181},     {3000, NVR_PAGE_SYSTEM_INFO}, {3030, NVR_PAGE_SYSTEM_INFO},
    {3020, NVR_PAGE_MAINTAIN},    {3022, NVR_PAGE_MAINTAIN},    {3025, NVR_PAGE_MAINTAIN},
    {3500, NVR_PAGE_DISK},        {3501, NVR_PAGE_DISK},        {3502, NVR_PAGE_DISK},
    {3503, NVR_PAGE_DISK},
};

std::function<ORV_DEV_INFO*(const QString&)>& lookupHook() {
  static std::function<ORV_DEV_INFO*(const QString&)> hook;
  return hook;
}

ORV_DEV_INFO* lookupDevice(const QString& devId) {
  if (lookupHook()) return lookupHook()(devId);
  if (!g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  ORV_DEV_INFO* dev = nullptr;
  g_clientFunction->m_pDeviceRegistry->getDevInfo(devId, &dev);
  return dev;
}

}  // namespace

void CNVRConfig::setCloudDeviceLookup(std::function<ORV_DEV_INFO*(const QString& devId)> lookup) {
  lookupHook() = std::move(lookup);
}

int CNVRConfig::routedPage(int code) {
  for (const Route& r : kRoutes)
    if (r.code == code) return r.page;
  return 0;
}

int CNVRConfig::resultPage(int command) {
  for (const Route& r : kResultRoutes)
    if (r.code == command) return r.page;
  return 0;
}

void CNVRConfig::listenForAnswers(ORV_DEV_INFO* device) {
  m_answers.reset();
  if (!device) return;
  // The NVR's answers, while the window is shown; a cloud NVR's device
  // information (1012) is what the system information page reads as 3030.
  m_answers = AnswerRouter::instance().subscribe(device, {}, [this](const DeviceAnswer& a) {
    if (!isVisible() || !m_device) return;
    // Only the window's NVR: an answer of one it left is no answer to it.
    if (!a.device.isEmpty() && a.device != AnswerRouter::deviceKey(m_device)) return;
    if (a.cloud)
      routeCloudAnswer(m_device, a.text, a.code == 1012 ? ((a.packedCode & ~0xFFFFFF) | 3030) : a.packedCode);
    else
      onDeviceResponse(m_device, a.text.isNull() ? nullptr : a.text.constData(), a.packedCode);
  });
}

void CNVRConfig::onDeviceResponse(ORV_DEV_INFO* device, const char* xml, int code) {
  if (!m_device || device != m_device) return;
  // The whole packed code: an answer whose result byte is not 0 matches none.
  if (const int id = routedPage(code)) {
    if (NvrConfigPage* p = page(id)) {
      p->onNvrAnswer(code, xml);
      if (code == 2015) p->updatePageLayout();
    }
  }
  // Every answer with its result, refusals included: the pages judge their
  // requests by it.
  const int command = nvrAnswerCommand(code);
  if (const int id = resultPage(command))
    if (NvrConfigPage* p = page(id)) p->onNvrResult(command, nvrAnswerResult(code), xml);
}

void CNVRConfig::onCloudDeviceResponse(QString text, int code) {
  if (!routedPage(code) && !resultPage(nvrAnswerCommand(code))) return;
  const QString devId = getDevIdFromXml(text);
  if (devId.isEmpty()) return;
  ORV_DEV_INFO* dev = lookupDevice(devId);
  const int end = text.indexOf(QStringLiteral("</DevId>"));
  if (end < 0) return;
  routeCloudAnswer(dev, text.mid(end + 8).toUtf8(), code);
}

void CNVRConfig::routeCloudAnswer(ORV_DEV_INFO* dev, const QByteArray& rest, int code) {
  if (!routedPage(code) && !resultPage(nvrAnswerCommand(code))) return;
  // The cloud road carries no result byte: the answer to a save says in its
  // own Result whether the NVR took it, and that decides as the result byte
  // does on the other road.
  int packed = code;
  if (!routedPage(code)) {
    static const QRegularExpression result(QStringLiteral("^\\s*<RESPONSE_PARAM\\b[^>]*\\bResult=\"(-?\\d+)\""));
    const QRegularExpressionMatch m = result.match(QString::fromUtf8(rest));
    bool ok = false;
    const int r = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    if (ok && r < 0 && r >= -128) packed = static_cast<int>((static_cast<unsigned>(r) & 0xFFu) << 24 | static_cast<unsigned>(code));
  }
  onDeviceResponse(dev, rest.constData(), packed);
}
