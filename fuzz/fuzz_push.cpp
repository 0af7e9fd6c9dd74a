// Push frames from the cloud's WebSocket: the protobuf MessageData and the
// JSON body it carries, read as the push link reads them.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "MessageProto.pb.h"
#include "function/push_json.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::string bytes = in.restText();
  QByteArray body;
  if (mode & 1) {
    MessageData frame;
    if (!frame.ParseFromString(bytes)) return 0;
    (void)QString::fromStdString(frame.msgid());
    body = QByteArray(frame.msgbody().data(), static_cast<int>(frame.msgbody().size()));
  } else {
    body = QByteArray(bytes.data(), static_cast<int>(bytes.size()));
  }
  QJsonObject o;
  QString error;
  if (parsePushJson(body, &o, &error)) {
    const QJsonObject d = o.value(QLatin1String("data")).toObject();
    (void)o.value(QLatin1String("biz")).toString();
    (void)d.value(QLatin1String("deviceChannels")).toArray();
    (void)d.value(QLatin1String("code")).toInt(0);
  }
  return 0;
}
