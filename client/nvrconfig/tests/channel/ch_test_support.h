#pragma once
// What the channel management tests share: the requests recorded in place
// of the SDK, an NVR record, a stand-in for the video grid, and the dialog
// built around them.
#include <QRect>
#include <QString>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/remote_cfg_request.h"
#include "nvrconfig/ch_channel_manage_widget.h"

// Readable test output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace chtest {

struct Request {
  std::string family;  // "get" or "set"
  int code;
  std::string text;
  int channel;
};

struct SdkRecorder {
  std::vector<Request> requests;
  int result = 0;
  void install() {
    RemoteCfgRequest::Sdk& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* text, int channel) {
      requests.push_back({"get", code, text ? text : "", channel});
      return result;
    };
    s.localSet = [this](int, int code, const char* text, int channel) {
      requests.push_back({"set", code, text ? text : "", channel});
      return result;
    };
    s.cloudGet = [this](const char*, int code, const char* text, int channel) {
      requests.push_back({"get", code, text ? text : "", channel});
      return result;
    };
    s.cloudSet = [this](const char*, int code, const char* text, int channel) {
      requests.push_back({"set", code, text ? text : "", channel});
      return result;
    };
  }
  std::vector<Request> of(int code) const {
    std::vector<Request> out;
    for (const Request& r : requests)
      if (r.code == code) out.push_back(r);
    return out;
  }
};

struct FakeGrid : ChannelManageHost {
  std::vector<ORV_DEV_INFO*> stopped;
  std::vector<bool> remoteShown;
  struct Run {
    ORV_DEV_INFO* device;
    int channel, group;
    QRect geometry;
  };
  std::vector<Run> runs;
  int stopDevicePreview(ORV_DEV_INFO* d) override {
    stopped.push_back(d);
    return d ? 0 : -1;
  }
  void setRemoteDialogShown(bool shown) override { remoteShown.push_back(shown); }
  void runNvrConfig(ORV_DEV_INFO* d, int channel, int group, const QRect& g) override {
    runs.push_back({d, channel, group, g});
  }
};

inline void setKey(ORV_DEV_INFO* d, const char* key) {
  std::memset(d->key, 0, sizeof d->key);
  std::strncpy(d->key, key, sizeof d->key - 1);
}

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk.install();
    // The pauses asked for are recorded; none runs unless a test lets it.
    MainChannelManageWidget::setPauseLength([this](int ms) {
      pauses.push_back(ms);
      return pauseRun;
    });
    MainChannelManageWidget::setRegistry(&registry);
    MainChannelManageWidget::setScreenReader([](QRect* full, QRect* available) {
      *full = QRect(0, 0, 1920, 1080);
      *available = QRect(0, 0, 1920, 1040);
    });
    nvr.type = DEV_KIND_LOCAL_NVR;
    nvr.loginHandle = 7;
    nvr.channelCount = 8;
    setKey(&nvr, "192.168.1.30");
    widget = std::make_unique<MainChannelManageWidget>(nullptr, &grid);
  }
  void TearDown() override {
    widget.reset();
    MainChannelManageWidget::setPauseLength(nullptr);
    MainChannelManageWidget::setRegistry(nullptr);
    MainChannelManageWidget::setScreenReader(nullptr);
    RemoteCfgRequest::resetSdk();
  }
  // setDevice and initView as the openers do, without a search.
  void open() {
    widget->setDevice(&nvr);
    widget->initView();
    // The tests poll the channel list by hand: an unanswered poll of the
    // dialog's own would speak in the status line they read.
    widget->channelListTimer()->start(24 * 3600 * 1000);
    sdk.requests.clear();
  }
  // A channel list answer with the channels (1-based) bound to addresses.
  static QString channelInfo(int id, const QString& ip, const QString& protocol = "ZEL", int status = 2,
                             const QString& extra = QString()) {
    return QString("<ChannelInfo ChannelId=\"%1\" IpAddr=\"%2\" Protocol=\"%3\" ChannnelName=\"\" Status=\"%4\" "
                   "Username=\"admin\" Password=\"pw\" CtrlPort=\"8091\" %5/>")
        .arg(id)
        .arg(ip, protocol)
        .arg(status)
        .arg(extra);
  }
  // The NVR's answer to a command of the dialog, as the answer router hands
  // it over (the request it answers takes it, then the dialog hears it).
  void answer(int code, int result, const QByteArray& text = QByteArray()) {
    AnswerRouter::instance().deliver(answerOf(nvr, code, result, text));
  }
  static DeviceAnswer answerOf(const ORV_DEV_INFO& from, int code, int result, const QByteArray& text = QByteArray()) {
    DeviceAnswer a;
    a.device = QString::fromUtf8(from.key);
    a.loginHandle = from.loginHandle;
    a.code = code;
    a.result = result;
    a.packedCode = static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
    a.text = text;
    return a;
  }
  // Every channel row filled: the given ones bound, the rest free.
  void answerChannels(const std::vector<std::pair<int, QString>>& bound) {
    QString text;
    for (int id = 1; id <= nvr.channelCount; ++id) {
      QString ip;
      for (const auto& b : bound)
        if (b.first == id) ip = b.second;
      text += channelInfo(id, ip, "ZEL", ip.isEmpty() ? 0 : 2);
    }
    ASSERT_EQ(widget->onChannelListResponse(&nvr, text), 0);
  }
  QString searchAnswer(const QString& ip, const QString& protocol = "ZEL", long long feature = 0,
                       const QString& extra = QString()) {
    return QString("<IPCINFO Protocol=\"%1\" IPAddress=\"%2\" SN=\"SN-%2\" OsdName=\"43414D\" Username=\"admin\" "
                   "Password=\"pw\" CtrlPort=\"%3\" MacAddress=\"00:11\" Netmask=\"255.255.255.0\" "
                   "Gateway=\"192.168.1.1\" DNS1=\"8.8.8.8\" DNS2=\"\" IpcVer=\"V1\" DevSubType=\"0\" "
                   "Feature=\"%4\" %5/>")
        .arg(protocol, ip)
        .arg(protocol == "ZEL" ? 8091 : 80)
        .arg(feature)
        .arg(extra);
  }
  // The NVR takes the search, the answers of these cameras are merged, then
  // the search ends as its timers end it.
  void search(const QStringList& answers) {
    widget->onSearchDevBtnClicked();
    answer(3801, 0, "<RESPONSE_PARAM Result=\"0\"/>");  // the NVR searches
    for (const QString& a : answers) widget->onSearchDevResponse(7, a.toUtf8().constData());
    widget->OnDevSearchTimer();
    widget->OnCheckDevSearchRecvFinshTimer();  // growth seen
    widget->OnCheckDevSearchRecvFinshTimer();  // none since: the search ends
  }
  QStringList searchColumn(int column = 0) const {
    QStringList out;
    for (int r = 0; r < widget->searchModel()->rowCount(); ++r) out << widget->searchModel()->item(r, column)->text();
    return out;
  }
  void check(int searchRow, bool on = true) {
    widget->searchModel()->item(searchRow, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  QString cell(int row, int column) const {
    const QTableWidgetItem* it = widget->m_AddDevTableWidget->item(row, column);
    return it ? it->text() : QString("<none>");
  }

  SdkRecorder sdk;
  FakeGrid grid;
  DeviceRegistry registry;
  ORV_DEV_INFO nvr;
  std::vector<int> pauses;  // lengths asked for
  int pauseRun = 0;         // the length run (0: none)
  std::unique_ptr<MainChannelManageWidget> widget;
};

}  // namespace chtest
