#include "recording/recording_service.h"

#include "device/live/video_management.h"
#include "function/kalmora_client_function.h"

namespace {

class ListStore : public RecordSchemeStore {
 public:
  explicit ListStore(RecordSchemeList *list) : m_list(list) {}
  int getRecordScheme(const QString &schName, RecordScheme *out) override { return m_list->getRecordScheme(schName, out); }
  // The engine writes back only to store its storage order; its copy may be
  // older than the page's latest change, which must not be lost.
  int updateRecordScheme(const RecordScheme *scheme) override { return m_list->updateStorageOrder(scheme); }
  int saveRecordScheme(const RecordScheme *scheme) override { return m_list->saveCurrentRecordScheme(scheme); }

 private:
  RecordSchemeList *m_list;
};

// The client core's stream manager, looked up at each call: the engine may
// outlive a client core in tests.
class CoreStreams : public RecordStreamControl {
 public:
  int startRecordStream(ORV_DEV_INFO *dev, int stream) override {
    VideoManagement *vm = videoManagement();
    return vm ? vm->startRecordStream(dev, stream) : -1;
  }
  int stopRecordStream(ORV_DEV_INFO *dev, int stream) override {
    VideoManagement *vm = videoManagement();
    return vm ? vm->stopRecordStream(dev, stream) : -1;
  }

 private:
  static VideoManagement *videoManagement() {
    KalmoraClientFunction *core = g_clientFunction;
    return core ? core->m_pVideoManagement : nullptr;
  }
};

}  // namespace

RecordingService &RecordingService::instance() {
  // Never destroyed: the engine's threads may outlive every static object.
  static RecordingService *service = new RecordingService;
  return *service;
}

RecordingService::RecordingService()
    : m_store(std::make_unique<ListStore>(&m_schemes)), m_streams(std::make_unique<CoreStreams>()) {
  replaceEngine(nullptr);
}

RecordingService::~RecordingService() {
  if (KalmoraClientFunction *core = g_clientFunction)
    if (core->m_pRecordEngine == m_engine.get()) core->m_pRecordEngine = nullptr;
}


void RecordingService::replaceEngine(std::unique_ptr<RecordEngine> engine) {
  KalmoraClientFunction *core = g_clientFunction;
  if (m_engine) {
    m_engine->stopAllRecordSchedules();
    if (core && core->m_pRecordEngine == m_engine.get()) core->m_pRecordEngine = nullptr;
    m_engine.reset();
  }
  const bool own = !engine;
  m_engine = own ? std::make_unique<RecordEngine>() : std::move(engine);
  m_engine->setSchemeStore(m_store.get());
  if (own) {
    m_engine->setStreamControl(m_streams.get());
    m_engine->install();
  }
  if (core && !core->m_pRecordEngine) core->m_pRecordEngine = m_engine.get();
}
