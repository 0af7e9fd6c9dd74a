// The push frame's bytes: sizes, field order, length varints, and parsing.
#include <QByteArray>
#include <QUuid>

#include <gtest/gtest.h>

#include "function/websocket_client.h"

namespace {
// The 36 characters without braces fix the offsets below: tag and length take bytes 0 and 1, so
// the next field starts at 38.
QString anId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
}  // namespace

// The 42 bytes are 2 + 36 for the id and 2 + 2 for the body; a PING writes no type.
TEST(PushFrame, HeartbeatIs42BytesWithoutTypeField) {
  const QString id = anId();
  const QByteArray f = WebSocketClient::encodeFrame(id, WebSocketClient::PING, "{}");
  ASSERT_EQ(f.size(), 42);
  EXPECT_EQ(static_cast<unsigned char>(f[0]), 0x0A);
  EXPECT_EQ(static_cast<unsigned char>(f[1]), 0x24);
  EXPECT_EQ(f.mid(2, 36), id.toLatin1());
  EXPECT_EQ(static_cast<unsigned char>(f[38]), 0x1A);
  EXPECT_EQ(static_cast<unsigned char>(f[39]), 0x02);
  EXPECT_EQ(f.mid(40), QByteArray("{}"));
  // Searching the whole frame for the type tag works because neither the id's hex digits and
  // dashes nor the body can hold byte 0x10.
  EXPECT_FALSE(f.contains('\x10'));
}

TEST(PushFrame, SizesAndLengthVarints) {
  const QString id = anId();
  // An empty body leaves out its tag and length too, so only the id field remains.
  EXPECT_EQ(WebSocketClient::encodeFrame(id, WebSocketClient::PING, QByteArray()).size(), 38);
  const QByteArray body(100, 'x');
  const QByteArray msg = WebSocketClient::encodeFrame(id, WebSocketClient::MSG, body);
  ASSERT_EQ(msg.size(), 42 + 100);
  EXPECT_EQ(msg.mid(38, 3), QByteArray("\x10\x01\x1A", 3));
  EXPECT_EQ(static_cast<unsigned char>(msg[41]), 100);
  // 300 needs two length bytes, low seven bits first: 300 = 2 * 128 + 44, giving 44 | 0x80 = 0xAC,
  // then 2.
  const QByteArray big = WebSocketClient::encodeFrame(id, WebSocketClient::MSG, QByteArray(300, 'y'));
  EXPECT_EQ(static_cast<unsigned char>(big[41]), 0xAC);
  EXPECT_EQ(static_cast<unsigned char>(big[42]), 0x02);
  EXPECT_EQ(big.size(), 38 + 2 + 1 + 2 + 300);
  // 128 is the smallest length that takes a second byte.
  const QByteArray b128 = WebSocketClient::encodeFrame(id, WebSocketClient::MSG, QByteArray(128, 'z'));
  EXPECT_EQ(b128.mid(41, 2), QByteArray("\x80\x01", 2));
}

TEST(PushFrame, ParseTable) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    QString id;
    int type;
    QByteArray body;
  };
  const QByteArray id = "0123";
  // The literals are split before a, b and c, since a hex escape would take those letters as
  // further digits.
  const Case cases[] = {
      {"empty input", QByteArray(), true, QString(), 0, QByteArray()},
      {"type 7 kept", QByteArray("\x0A\x04") + id + QByteArray("\x10\x07", 2), true, "0123", 7, QByteArray()},
      {"second body wins", QByteArray("\x1A\x01" "a\x1A\x01" "b", 6), true, QString(), 0, "b"},
      {"unknown field 4 dropped", QByteArray("\x20\x05\x1A\x01" "c", 5), true, QString(), 0, "c"},
      {"body not UTF-8 still delivered", QByteArray("\x1A\x02\xff\xfe", 4), false, QString(), 0,
       QByteArray("\xff\xfe", 2)},
      
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString gotId;
    // Starting at -1 shows that decoding writes 0 when the input has no type field.
    int gotType = -1;
    QByteArray gotBody;
    // The outputs are checked even when false is expected, as a body that is not UTF-8 is still
    // handed over.
    EXPECT_EQ(WebSocketClient::decodeFrame(c.bytes, &gotId, &gotType, &gotBody), c.ok);
    EXPECT_EQ(gotId, c.id);
    EXPECT_EQ(gotType, c.type);
    EXPECT_EQ(gotBody, c.body);
  }
}

TEST(PushFrame, TruncatedInputFails) {
  QString id;
  int type = 0;
  QByteArray body;
  // The length promises 9 bytes but only 2 follow.
  EXPECT_FALSE(WebSocketClient::decodeFrame(QByteArray("\x1A\x09" "ab", 4), &id, &type, &body));
}

TEST(PushFrame, RoundTrip) {
  const QString id = anId();
  const QByteArray body = R"({"biz":"x","data":{"a":"ü"}})";
  QString gotId;
  int type = 0;
  QByteArray gotBody;
  ASSERT_TRUE(WebSocketClient::decodeFrame(WebSocketClient::encodeFrame(id, 1, body), &gotId, &type, &gotBody));
  EXPECT_EQ(gotId, id);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(gotBody, body);
}
