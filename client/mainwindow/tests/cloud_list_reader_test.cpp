// The cloud device list's own reader against Qt's reading of the same text:
// every text gives the same verdict (a JSON array or not) and the same
// values, whether the fast reader takes it or leaves it to Qt.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "../src/cloud_list_reader.h"

namespace {

using cloudlist::Entry;
using cloudlist::Field;

// Qt's reading: the verdict and the entries.
bool qtRead(const QByteArray& text, cloudlist::List* out) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  // A text can parse without error and still be refused here: {"code":500} is valid JSON, but its
  // top level is an object, not an array.
  if (err.error != QJsonParseError::NoError || !doc.isArray()) return false;
  // toObject() gives an empty object for a value that is not one, so [1,{"devId":2},"x"] yields
  // three entries, not one. Entries are appended, so the caller must pass an empty list.
  for (const QJsonValue& v : doc.array()) out->entries.push_back(Entry::fromObject(v.toObject(), &out->texts));
  return true;
}

void expectSameEntries(const std::vector<Entry>& got, const std::vector<Entry>& want) {
  // The sizes must match before the loop indexes both vectors with the same i. A failure here
  // returns from this helper only; the calling test goes on to its next case.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (int f = 0; f < cloudlist::FieldCount; ++f) {
      SCOPED_TRACE(QString("entry %1 key %2").arg(i).arg(cloudlist::fieldName(Field(f))).toStdString());
      const cloudlist::Value& g = got[i].value(Field(f));
      const cloudlist::Value& w = want[i].value(Field(f));
      // One reading would not be enough: 18446744073709551615 fits only the unsigned 64-bit type
      // and -1 only the signed one, so every value is compared as int, as text and in both widths
      // of sign.
      EXPECT_EQ(g.toInt(), w.toInt());
      EXPECT_EQ(g.toString(), w.toString());
      EXPECT_EQ(g.integer<uint64_t>(7), w.integer<uint64_t>(7));
      EXPECT_EQ(g.integer<int64_t>(7), w.integer<int64_t>(7));
    }
}

struct Case {
  const char* what;
  QByteArray text;
  // False says nothing about validity: it covers sound texts, such as one with a repeated key, as
  // well as broken ones, such as a cut text. Qt's verdict decides which of the two a case is.
  bool fast;  // the fast reader takes it (else it is left to Qt)
};

TEST(CloudListReader, ReadsEveryTextAsQtDoes) {
  // Raw literals hand their backslashes on to the reader as JSON escapes, while in ordinary
  // literals C++ resolves them first. So \t is an escape in "escapes" but a real tab byte in "a
  // raw tab in a string".
  const Case cases[] = {
      {"a plain list", R"([{"devId":1001,"devName":"Front door","groupId":7,"groupName":"Home","devIsOnline":1}])", true},
      {"spaces between tokens", " \r\n\t[ { \"devId\" : 12 , \"devSn\" : \"SN1\" } , { } ]\n ", true},
      {"an empty list", "[]", true},
      {"unknown keys of every kind", R"([{"x":true,"y":null,"z":false,"w":"t","devId":5,"v":-1.5e3}])", true},
      {"escapes", R"([{"devName":"a\"b\\c\/d\te\nf","devLoginPassword":"p\\\"q"}])", true},
      {"UTF-8 names", "[{\"devName\":\"\xe5\x89\x8d\xe9\x97\xa8 \xf0\x9f\x93\xb7\",\"groupName\":\"\xc3\xa9t\xc3\xa9\"}]", true},
      {"whole and real numbers",
       R"([{"devId":1.0,"seq":-0,"devSn":2.5,"isCorrectPassword":2.5,"groupId":3000000000,"devType":2e2,"isTop":0.5,"isBinder":-2147483648,)"
       R"("devSubType":2147483648,"feature":18446744073709551615,"lastHeartTime":-9223372036854775808,)"
       R"("devChannelCount":99999999999999999999,"supportPlatform":1E-2}])",
       true},
      {"numbers past their field", R"([{"feature":-1,"lastHeartTime":5.5e24,"devId":1e300,"seq":-1e300}])", true},
      {"strings and numbers swapped", R"([{"devId":"1001","devName":12,"devIsOnline":"1"}])", true},
      {"a repeated key", R"([{"devId":1,"devId":2,"devName":"a","devName":"b"}])", false},
      {"a \\u escape", R"([{"devName":"\u00e9\u20ac"}])", false},
      {"a surrogate pair escape", R"([{"devName":"\ud83d\udcf7"}])", false},
      {"a nested object", R"([{"devId":1,"extra":{"a":[1,2]}}])", false},
      {"an element that is not an object", R"([1,{"devId":2},"x"])", false},
      {"a byte order mark", "\xef\xbb\xbf[{\"devId\":1}]", false},
      {"a raw tab in a string", "[{\"devName\":\"a\tb\"}]", false},
      {"a number out of range", R"([{"devId":1e400}])", false},
      {"a tiny number", R"([{"devId":1e-400}])", false},
      {"a leading zero", R"([{"devId":01}])", false},
      {"a bare minus", R"([{"devId":-}])", false},
      {"a dot without digits", R"([{"devId":1.}])", false},
      {"invalid UTF-8", "[{\"devName\":\"\xed\xa0\x80\"}]", false},
      {"an overlong form", "[{\"devName\":\"\xc0\xaf\"}]", false},
      {"a cut text", R"([{"devId":1)", false},
      {"garbage after the list", R"([{"devId":1}] x)", false},
      {"a missing comma", R"([{"devId":1}{"devId":2}])", false},
      {"a trailing comma", R"([{"devId":1},])", false},
      {"an object, not a list", R"({"code":500})", false},
      {"an empty text", "", false},
      {"not JSON", "garbage", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> fast;
    cloudlist::List got, want;
    // Asked separately because the result of read() does not show which reader produced it; a fast
    // reader that refused everything would otherwise go unnoticed.
    EXPECT_EQ(cloudlist::readPlain(c.text, &fast), c.fast);
    const bool ok = cloudlist::read(c.text, &got);
    // This call also fills want, so it has to come before the entries are compared.
    EXPECT_EQ(ok, qtRead(c.text, &want));
    if (ok) expectSameEntries(got.entries, want.entries);
  }
}

// Each key of the field table is read into its own field, and into no other.
TEST(CloudListReader, EachKeyOfTheTableLandsInItsOwnField) {
  for (int f = 0; f < cloudlist::FieldCount; ++f) {
    const char* name = cloudlist::fieldEntry(Field(f)).name;
    SCOPED_TRACE(name);
    ASSERT_STREQ(name, cloudlist::fieldName(Field(f)));
    // The value is f + 1 so that it is never 0, which is what an absent field reads as below. For
    // f = 2 the key carries 3: field 2 must read 3 and the others 0, so a key landing in the wrong
    // field fails twice.
    const QByteArray text = "[{\"" + QByteArray(name) + "\":" + QByteArray::number(f + 1) + "}]";
    cloudlist::List got;
    ASSERT_TRUE(cloudlist::read(text, &got));
    ASSERT_EQ(got.entries.size(), 1u);
    for (int g = 0; g < cloudlist::FieldCount; ++g) EXPECT_EQ(got.entries[0].value(Field(g)).toInt(), g == f ? f + 1 : 0);
  }
}

}  // namespace
