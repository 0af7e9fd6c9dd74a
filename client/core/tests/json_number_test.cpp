// Integers read from outside JSON: only numbers that fit the field pass.
#include "core/json_number.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The value of key "v" in a document as the cloud sends it.
QJsonValue parsed(const char* number) {
  return QJsonDocument::fromJson(QByteArray("{\"v\":") + number + "}").object().value("v");
}

TEST(JsonNumber, OnlyNumbersInsideTheTypeArePassed) {
  struct Row {
    const char* json;
    bool u64, i64, i32;  // does it fit uint64_t / int64_t / int
    long long asI64;
  } rows[] = {
      {"0", true, true, true, 0},
      {"7", true, true, true, 7},
      {"7.9", true, true, true, 7},
      {"-1", false, true, true, -1},
      {"-0.5", true, true, true, 0},
      {"2147483647", true, true, true, 2147483647LL},
      {"2147483648", true, true, false, 2147483648LL},
      {"-2147483649", false, true, false, -2147483649LL},
      {"5.5e24", false, false, false, 0},
      {"1e300", false, false, false, 0},
      {"-1e300", false, false, false, 0},
      {"9223372036854774784", true, true, false, 9223372036854774784LL},  // the largest double below 2^63
      {"9223372036854775807", true, false, false, 0},                      // 2^63 as a double
      {"18446744073709551615", false, false, false, 0},                    // 2^64 as a double
      {"\"12\"", false, false, false, 0},
      {"null", false, false, false, 0},
      {"true", false, false, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    const QJsonValue v = parsed(r.json);
    uint64_t u = 1;
    int64_t i = 1;
    int n = 1;
    EXPECT_EQ(json::readInteger(v, &u), r.u64);
    EXPECT_EQ(json::readInteger(v, &i), r.i64);
    EXPECT_EQ(json::readInteger(v, &n), r.i32);
    if (r.i64) EXPECT_EQ(i, r.asI64);
    EXPECT_EQ(json::integer<int64_t>(v, -42), r.i64 ? r.asI64 : -42);
  }
  EXPECT_EQ(json::integer<uint64_t>(QJsonObject().value("missing")), 0u);
}

TEST(JsonNumber, DoublesThatAreNoNumbersOrAtTheEdges) {
  int64_t i = 0;
  uint8_t b = 0;
  EXPECT_FALSE(json::toInteger(std::nan(""), &i));
  EXPECT_FALSE(json::toInteger(std::numeric_limits<double>::infinity(), &i));
  EXPECT_FALSE(json::toInteger(-std::numeric_limits<double>::infinity(), &i));
  EXPECT_TRUE(json::toInteger(-9223372036854775808.0, &i));
  EXPECT_EQ(i, std::numeric_limits<int64_t>::min());
  EXPECT_TRUE(json::toInteger(255.0, &b));
  EXPECT_EQ(b, 255);
  EXPECT_FALSE(json::toInteger(256.0, &b));
  EXPECT_FALSE(json::toInteger(-1.0, &b));
}

}  // namespace
