/*
 * Stands in for both neighbours of the dialog under test: page factories hand it pages that log
 * the calls they get, and replaced request functions note each request as text and send nothing. A
 * test creates the recorders before it opens the dialog, drives the dialog, then compares the
 * collected lines with the expected ones in order. Both recorders install themselves in state
 * shared by the program and undo that in their destructors, so they are meant as locals of one
 * test. The remaining helpers build device records and answer texts, and flatten the tree for
 * comparison.
 */
#pragma once
// Shared pieces of the dialog tests: a page that records what the dialog
// calls on it, a recorder of the request layer, and helpers for records,
// capability records and the tree.
#include <QCoreApplication>
#include <QEvent>
#include <QStandardItemModel>
#include <QStringList>

#include <string>
#include <vector>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_widget.h"
#include "remotecfg/remote_config_setting.h"

namespace rct {

// Every call the dialog makes on a page, as "<id>:<call>".
class RecordingPage : public RemoteCfg_Widget {
 public:
  // The log is borrowed, not owned, and must outlive any call on the page. Pages given the same
  // log interleave their entries, which lets a test check the order of calls across pages.
  RecordingPage(int id, QStringList* log, ORV_DEV_INFO* dev, QWidget* parent)
      : RemoteCfg_Widget(dev, parent), m_id(id), m_log(log) {}
  // The base runs first because the entry reports the channel it leaves in m_channel, as in
  // "302:setDevice ch1".
  void setDevice(ORV_DEV_INFO* dev) override {
    RemoteCfg_Widget::setDevice(dev);
    add("setDevice ch" + QString::number(m_channel));
  }
  int setDeviceInfo(DeviceCapability* cap) override {
    add("setDeviceInfo");
    return cap ? 0 : -1;
  }
  void onRefreshUI() override { add("refresh"); }
  void onRefreshUI(int part) override { add("refresh " + QString::number(part)); }
  void onRefreshUI(const QString& xml, int code) override { add("refresh " + QString::number(code) + " " + xml); }
  void onRefreshUI(MediaConfigInfo*) override { add("refreshMedia"); }
  void onRefreshCapability() override { add("refreshCapability"); }
  void startPreview() override { add("startPreview"); }
  void stopPreview() override { add("stopPreview"); }
  // Logged before the base runs, so the entry precedes whatever the base call sets off.
  void restartNetwork() override {
    add("restartNetwork");
    RemoteCfg_Widget::restartNetwork();
  }
  void setIpcType(int t) override { add("ipcType " + QString::number(t)); }
  void setDevMType(int t) override { add("devMType " + QString::number(t)); }
  void onShowUI(int v) override { add("showUI " + QString::number(v)); }
  // Leaves no entry in the log; a test sets password beforehand to play the text typed into the
  // page.
  void copyPasswordText(std::string& out) override { out = password; }
  void setStatusText(const QString& t) override { add("status " + t); }
  void onRebootBtnClicked() override { add("reboot"); }
  std::string password;

 protected:
  bool event(QEvent* e) override {
    // Consumed here, so the base class does not see it. If the event is posted rather than sent,
    // its entry appears only once posted events are delivered.
    if (e->type() == static_cast<QEvent::Type>(1015)) {
      add("event1015");
      return true;
    }
    return RemoteCfg_Widget::event(e);
  }

 private:
  void add(const QString& s) { m_log->append(QString::number(m_id) + ":" + s); }
  int m_id;
  QStringList* m_log;
};

// An audio board page: its save asks the dialog to rebuild the light page.
class AudioBoardPage : public RecordingPage {
  Q_OBJECT
 public:
  using RecordingPage::RecordingPage;
  void saved() { emit signalRefreshAudioBoard(); }
 signals:
  void signalRefreshAudioBoard();
};

// Registers recording pages for the given ids (removed by the destructor).
struct RecordingPages {
  // The factories capture this object and their pages write to its log, so it must neither be
  // copied in use nor be gone while a page can still be called.
  explicit RecordingPages(std::initializer_list<int> ids) : m_ids(ids) {
    for (int id : m_ids)
      RemoteConfigSetting::setPageFactory(id, [this, id](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
        return new RecordingPage(id, &log, dev, parent);
      });
  }
  ~RecordingPages() { RemoteConfigSetting::clearPageFactories(); }
  QStringList log;
  std::vector<int> m_ids;
};

// Every request of the layer, as one line; each answers 0.
struct Requests {
  // Local and cloud calls give the same text, so expected lines do not depend on how the device is
  // reached. Calls without a channel argument are noted as ch-1.
  Requests() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int h, int code, const char*, int ch) { return note("get", code, ch); };
    s.localSet = [this](int h, int code, const char*, int ch) { return note("set", code, ch); };
    s.cloudGet = [this](const char*, int code, const char*, int ch) { return note("get", code, ch); };
    s.cloudSet = [this](const char*, int code, const char*, int ch) { return note("set", code, ch); };
    s.localCommand = [this](int, int code, int, const char*, int ch) { return note("cmd", code, ch); };
    s.cloudCommand = [this](const char*, int code, const char*) { return note("cmd", code, -1); };
    s.localIot = [this](int, int code, int, const char*, int ch) { return note("iot", code, ch); };
    s.cloudIot = [this](const char*, int code, const char*) { return note("iot", code, -1); };
    s.localHardware = [this](int, int code, int, const char*) { return note("hw", code, -1); };
  }
  ~Requests() { RemoteCfgRequest::resetSdk(); }
  // For example, note("get", 315, -1) appends "get 315 ch-1"; the 0 tells the caller that the
  // request was sent.
  int note(const char* kind, int code, int ch) {
    lines.append(QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch));
    return 0;
  }
  QStringList lines;
};

// The list sits inside a quoted XML attribute, so quotes, ampersands and angle brackets in it have
// to be escaped.
inline QString capAnswer(const QString& caps) {
  return "<RESPONSE_PARAM SystemConfigString=\"" + caps.toHtmlEscaped() + "\"/>";
}

// One id fills three fields; a test that needs a different key overwrites it afterwards. Keep the
// returned pointer while a dialog uses the raw record.
inline DevInfoPtr record(int kind, int handle, const char* id, int channelNo = 0) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  d->loginHandle = handle;
  d->channelNo = channelNo;
  fitText(d->devId, id);
  fitText(d->devName, id);
  fitText(d->key, id);  // the device its requests are filed under
  return d;
}

// The tree as "Group: row, row" lines, in model order.
inline QStringList treeLines(const RemoteConfigSetting& dlg) {
  QStringList out;
  QStandardItemModel* m = dlg.treeModel();
  // A group without rows still gives a line, "Group: ", and an empty model gives an empty list.
  for (int g = 0; g < m->rowCount(); ++g) {
    QStringList rows;
    for (int r = 0; r < m->item(g)->rowCount(); ++r) rows << m->item(g)->child(r)->text();
    out << m->item(g)->text() + ": " + rows.join(", ");
  }
  return out;
}

inline QString packedText(int code, int result = 0) { return QString::number((result << 24) | code); }
// The result takes the top 8 bits and the code must fit the lower 24. Shifting as unsigned keeps
// negative results well defined: packed(305, -1) is 0xFF000131, while packed(305) is just 305.
inline int packed(int code, int result = 0) { return static_cast<int>((static_cast<unsigned>(result) << 24) | code); }

}  // namespace rct
