#pragma once
// Shared pieces of the NVR window tests: pages that record what the window
// calls on them, a recorder of the request layer and device records.
#include <QStringList>
#include <QWidget>

#include "core/dev_info.h"
#include "device/answer_router.h"
#include "device/remote_cfg_request.h"
#include "../nvr_sdk_stub.h"
#include "nvrconfig/nvr_config.h"

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace nvrt {

// Every call the window makes on a page, as "<id>:<call>".
class RecordingPage : public QWidget, public NvrConfigPage {
 public:
  RecordingPage(int id, CNVRConfig* window, QStringList* log) : QWidget(window), m_id(id), m_log(log) {}
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override {
    add(QString("answer %1 %2").arg(code).arg(xml ? QString::fromUtf8(xml) : QString("(null)")));
  }
  void updatePageLayout() override { add("layout"); }
  void beforePageRequests(ORV_DEV_INFO* d, int ch) override { add(QString("before %1 ch%2").arg(d ? "dev" : "null").arg(ch)); }
  void afterPageRequests(ORV_DEV_INFO* d, int ch) override { add(QString("after %1 ch%2").arg(d ? "dev" : "null").arg(ch)); }
  void setMultipleIPSupported(bool on) override { add(QString("multiIPSupported %1").arg(on)); }
  void setMultipleIPEnabled(bool on) override { add(QString("multiIPEnabled %1").arg(on)); }
  void initDateFormatCombo(bool dayFirst) override { add(QString("dateFormat %1").arg(dayFirst)); }
  int id() const { return m_id; }

 private:
  void add(const QString& s) { m_log->append(QString::number(m_id) + ":" + s); }
  int m_id;
  QStringList* m_log;
};

// Registers recording pages for every item id (removed by the destructor);
// the window's requests and page calls share one log.
struct RecordingPages {
  RecordingPages() {
    for (int id : {1, 2, 3, 5, 6, 8, 9, 11, 13, 14, 16})
      CNVRConfig::setPageFactory(id, [this](int pid, CNVRConfig* w) -> NvrConfigPage* {
        created << pid;
        return new RecordingPage(pid, w, &log);
      });
    CNVRConfig::setPauseLength([this](int ms) {
      log << QString("pause %1").arg(ms);
      return 0;
    });
  }
  ~RecordingPages() {
    CNVRConfig::clearPageFactories();
    CNVRConfig::setPauseLength(nullptr);
  }
  QStringList log;
  QList<int> created;
};

// Every request of the layer, as one line in the given log; each answers 0.
struct Requests {
  explicit Requests(QStringList* log) : m_log(log) {
    nvrtest::stubSdk([this](const char* kind, int code, const char* t, int ch) { return note(kind, code, t, ch); });
  }
  ~Requests() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, const char* text, int ch) {
    QString line = QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    if (text && *text) line += QString(" ") + QString::fromUtf8(text);
    m_log->append(line);
    return 0;
  }
  QStringList* m_log;
};

inline DevInfoPtr nvrRecord(int kind, const char* key, int channels = 8) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  d->loginHandle = 7;
  d->channelCount = channels;
  fitText(d->key, key);
  fitText(d->devId, key);
  return d;
}

// The NVR's answer to a request as the answer router hands it on: the
// request it answers takes it.
inline void nvrHears(const ORV_DEV_INFO* dev, int code, int result, const char* text) {
  const int packed = static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev), dev ? dev->loginHandle : 0, packed,
                                                 text ? QByteArray(text) : QByteArray());
}

inline QStringList requestsOnly(const QStringList& log) {
  QStringList out;
  for (const QString& l : log)
    if (l.startsWith("get ") || l.startsWith("cmd ") || l.startsWith("set ")) out << l;
  return out;
}

}  // namespace nvrt
