// The update server's answer, the check address and the safe forms around an
// offered download; the remembered-path documents.
#include <gtest/gtest.h>

#include <QComboBox>

#include "batch/cloud_firmware.h"
#include "batch/path_history.h"

namespace {

// Every case passes "A" as the asked identity. With no param element, req_identify falls back to
// that "A"; a param without the attribute leaves it empty, as in "error with update". A ret of 0
// without an update becomes result -1, and letters in ret end the same way, while 5 is kept as the
// result.
TEST(CloudAnswer, ReadAsRecords) {
  struct Case {
    const char *name;
    const char *xml;
    int result;
    const char *message, *reqIdentify, *deviceIdentify, *url;
  } cases[] = {
      {"offer", "<r><ret>0</ret><error/><update><param req_identify=\"A\" device_identify=\"FW1\" "
                "file_url=\"http://h/f?a=1&amp;amp;b=2\" file_md5=\"ab\"/></update></r>",
       0, "", "A", "FW1", "http://h/f?a=1&amp;b=2"},
      {"no update", "<r><ret>0</ret></r>", -1, "Latest Version", "A", "", ""},
      {"letters in ret", "<r><ret>abc</ret></r>", -1, "Latest Version", "A", "", ""},
      {"server error", "<r><ret>5</ret><error>busy</error></r>", 5, "busy", "A", "", ""},
      {"error with update", "<r><ret>5</ret><error>e</error><update><param device_identify=\"F\"/></update></r>", 5,
       "e", "", "F", ""},
      {"not XML", "<<", -1, "Data parsing error", "A", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The offer's URL is escaped twice: reading the XML turns &amp;amp; into &amp;, and file_url
    // is expected to keep that remaining level.
    const LatestFirmwareVersionInfo info = parseLatestVersionInfo(QString::fromUtf8(c.xml), "A");
    EXPECT_EQ(info.result, c.result);
    EXPECT_EQ(info.message, QString(c.message));
    EXPECT_EQ(info.req_identify, QString(c.reqIdentify));
    EXPECT_EQ(info.device_identify, QString(c.deviceIdentify));
    EXPECT_EQ(info.file_url, QString(c.url));
    // The asked identity is recorded even when the answer is not XML.
    EXPECT_EQ(info.identities, QStringList{"A"});
  }
  // Two levels are undone in one call: &amp;lt; becomes &lt; and then <.
  EXPECT_EQ(unescapeXmlEntities("a&amp;lt;b&quot;"), QString("a<b\""));
}

TEST(CloudAnswer, AddressesAndNames) {
  // A bare host gets http and an explicit port 80; a given scheme or port is kept, and a trailing
  // slash is not doubled.
  EXPECT_EQ(firmwareCheckUrl("upgrade.example").toString(), QString("http://upgrade.example:80/update/firmware"));
  EXPECT_EQ(firmwareCheckUrl("https://upgrade.example/").toString(), QString("https://upgrade.example/update/firmware"));
  EXPECT_EQ(firmwareCheckUrl("http://127.0.0.1:8080").toString(), QString("http://127.0.0.1:8080/update/firmware"));
  for (const char *ok : {"http://h/f.bin", "https://h:8443/f.bin"}) EXPECT_TRUE(isAllowedFirmwareUrl(QUrl(ok))) << ok;
  for (const char *bad : {"file:///etc/passwd", "ftp://h/f", "qrc:/x", "data:,x", "http:///nohost", ""})
    EXPECT_FALSE(isAllowedFirmwareUrl(QUrl(bad))) << bad;
  EXPECT_EQ(safeFirmwareFileName("IPC-M1_A.v2"), QString("IPC-M1_A.v2.bin"));
  for (const char *hostile : {"../../x", "a/b", "..", ".", "", "a\\b", "x\ny"}) {
    const QString name = safeFirmwareFileName(QString::fromUtf8(hostile));
    EXPECT_FALSE(name.contains('/')) << hostile;
    EXPECT_FALSE(name.contains('\\')) << hostile;
    EXPECT_FALSE(name.startsWith('.')) << hostile;
    EXPECT_TRUE(name.endsWith(".bin")) << hostile;
    // Longer than ".bin" itself, so even an empty identity must yield a stem.
    EXPECT_GT(name.size(), 4) << hostile;
  }
  // Merely replacing the slash with an underscore would give both the same name.
  EXPECT_NE(safeFirmwareFileName("a/b"), safeFirmwareFileName("a_b"));  // never the same file
}

TEST(PathHistory, DocumentsAndTheUpdateRule) {
  QComboBox box;
  // In an editable box currentText() is the line edit's text, so the checks below cover what the
  // user sees.
  box.setEditable(true);
  // The number 7 becomes an empty item instead of being skipped.
  fillPathHistory(R"({"data":["/a","/b","/c","/d","/e","/f",7],"default":1})", &box);
  EXPECT_EQ(box.count(), 7);  // taken as stored
  EXPECT_EQ(box.itemText(6), QString());
  EXPECT_EQ(box.currentText(), QString("/b"));
  // The trim to five happens here, not on filling: /new, /a, /b, /c, /d remain.
  addPathToHistory(&box, "/new");
  EXPECT_EQ(box.count(), 5);
  EXPECT_EQ(box.itemText(0), QString("/new"));
  addPathToHistory(&box, "/b");  // third: moves up, length kept
  EXPECT_EQ(box.count(), 5);
  EXPECT_EQ(box.itemText(0), QString("/b"));
  EXPECT_EQ(box.itemText(1), QString("/new"));
  // Moves the selection off the first entry so that the return to index 0 can be seen.
  box.setCurrentIndex(2);
  addPathToHistory(&box, "/b");  // already first: made current
  EXPECT_EQ(box.currentIndex(), 0);
  // /B is a new entry beside /b, which pushes out /d, the last of the five.
  addPathToHistory(&box, "/B");  // case matters
  EXPECT_EQ(box.itemText(0), QString("/B"));
  EXPECT_EQ(pathHistoryJson(&box),
            QByteArray("{\n    \"data\": [\n        \"/B\",\n        \"/b\",\n        \"/new\",\n        \"/a\",\n"
                       "        \"/c\"\n    ],\n    \"default\": 0\n}\n"));
  // Index 7 is beyond the three items, so nothing is selected and -1 is written back.
  fillPathHistory(R"({"data":["/x","/y","/z"],"default":7})", &box);
  EXPECT_EQ(box.currentText(), QString());
  EXPECT_TRUE(pathHistoryJson(&box).contains("\"default\": -1"));
  // A document whose root is not an object still clears the three earlier items.
  fillPathHistory("[1,2]", &box);
  EXPECT_EQ(box.count(), 0);
  fillPathHistory("", &box);
  EXPECT_EQ(box.count(), 0);
  EXPECT_TRUE(isRootFolder("D:/"));
  EXPECT_TRUE(isRootFolder("/"));
  EXPECT_FALSE(isRootFolder("/home/fw"));
}

}  // namespace
