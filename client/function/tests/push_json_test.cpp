// Push bodies are read strictly: bad UTF-8 and repeated keys (which Qt's
// parser would read with a leak) are refused with a reason.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "function/kalmora_client_function.h"
#include "function/push_json.h"

namespace {

TEST(PushJson, WellFormedObjectsAreRead) {
  QJsonObject o;
  QString error;
  ASSERT_TRUE(parsePushJson(R"({"biz":"x","data":{"a":[1,-2.5e3,true,null,"\u00e9\ud83d\ude00"]}})", &o, &error))
      << error.toStdString();
  EXPECT_EQ(o.value("biz").toString(), "x");
  const QJsonArray a = o.value("data").toObject().value("a").toArray();
  ASSERT_EQ(a.size(), 5);
  EXPECT_EQ(a[1].toDouble(), -2500);
  EXPECT_EQ(a[4].toString(), QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80"));
  ASSERT_TRUE(parsePushJson(" {} \n", &o, &error));
  EXPECT_TRUE(o.isEmpty());
  // The same key in two different objects is fine.
  EXPECT_TRUE(parsePushJson(R"({"a":{"a":1},"b":{"a":2}})", &o, &error));
}

TEST(PushJson, FaultyBodiesAreRefusedWithAReason) {
  const struct {
    const char* name;
    QByteArray body;
  } cases[] = {
      {"not UTF-8", QByteArray("{\"biz\":\"\xff\"}")},
      {"overlong UTF-8", QByteArray("{\"biz\":\"\xc0\xaf\"}")},
      {"encoded surrogate", QByteArray("{\"biz\":\"\xed\xa0\x80\"}")},
      {"cut UTF-8", QByteArray("{\"biz\":\"\xe2\x82")},
      {"key twice with an object value", QByteArray(R"({"a":{},"a":{}})")},
      {"key twice, nested", QByteArray(R"({"data":{"k":1,"k":{"x":[]}}})")},
      {"key twice through an escape", QByteArray(R"({"a":1,"\u0061":2})")},
      {"array at the top", QByteArray("[1]")},
      {"empty", QByteArray()},
      {"text after the object", QByteArray("{} {}")},
      {"cut", QByteArray(R"({"a":)")},
      {"raw control character", QByteArray("{\"a\":\"\x01\"}")},
      {"bad number", QByteArray(R"({"a":01})")},
      {"too deep", QByteArray("{\"a\":") + QByteArray(300, '[') + QByteArray(300, ']') + "}"},
  };
  for (const auto& c : cases) {
    QJsonObject o{{"left", 1}};
    QString error;
    EXPECT_FALSE(parsePushJson(c.body, &o, &error)) << c.name;
    EXPECT_TRUE(o.isEmpty()) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
}

// Cloud answers go through the same strict reader.
TEST(PushJson, CloudAnswersWithARepeatedKeyAreNoAnswers) {
  int code = 0;
  QString msg;
  QJsonObject root;
  EXPECT_TRUE(judgeCloudAnswer(R"({"code":200,"msg":"ok","data":{"a":1}})", &code, &msg, &root));
  EXPECT_EQ(code, 200);
  EXPECT_EQ(msg, "ok");
  EXPECT_FALSE(judgeCloudAnswer(R"({"code":200,"msg":"ok","data":{"a":1},"data":{"a":2}})", &code, &msg, &root));
  EXPECT_FALSE(judgeCloudAnswer("{\"code\":200,\"msg\":\"\xff\"}", &code, &msg, &root));
  EXPECT_FALSE(judgeCloudAnswer(R"({"code":200})", &code, &msg, &root));
}

}  // namespace
