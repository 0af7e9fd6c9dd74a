#include "device/playback/archive.h"

#include <climits>

#include <QDate>
#include <QDomDocument>

#include "core/local_clock.h"
#include "device/playback/orvalink_impl.h"
#include "os/time_text.h"

ArchiveQuery::ArchiveQuery() {
  // Made for every device of a list: the date without re-reading the zone.
  const QByteArray day = os::timeText(localToday(), "yyyyMMdd").toLatin1();
  StartTime = day + " 00:00:00";
  EndTime = day + " 23:59:59";
}

QByteArray ArchiveQuery::requestText() const {
  QByteArray t;
  t += "<REQUEST_PARAM\n";
  t += "RecordMode=\"" + RecordMode + "\"\n";
  t += "StartTime=\"" + StartTime + "\"\n";
  t += "EndTime=\"" + EndTime + "\"\n";
  t += "MediaType=\"" + MediaType + "\"\n";
  t += "StreamIndex=\"" + QByteArray::number(StreamIndex) + "\"\n";
  t += "MinSize=\"" + QByteArray::number(MinSize) + "\"\n";
  t += "MaxSize=\"" + QByteArray::number(MaxSize) + "\"\n";
  t += "Page=\"" + QByteArray::number(Page) + "\"\n";
  t += "/>";
  return t;
}

int ArchiveQuery::send(PlayerDevicePtr device) {
  if (!device) return -1;
  return OrvalinkImpl::getInstance()->sendXmlCommand(device, 1021, requestText().constData());
}

int ArchiveQuery::parseResponse(const char *answer) {
  if (!answer) return -1;
  const size_t n = strnlen(answer, static_cast<size_t>(kMaxAnswerBytes) + 1);
  if (n > static_cast<size_t>(kMaxAnswerBytes)) return -1;
  QDomDocument doc;
  doc.setContent(QString::fromLatin1(answer, static_cast<int>(n)));
  const QDomElement root = doc.documentElement();
  if (root.tagName() != "RESPONSE_PARAM") return -1;
  QDomElement child = root.firstChildElement();
  if (child.isNull()) return -2;
  const std::string count = root.attribute("FileCount").toStdString();
  for (; !child.isNull(); child = child.nextSiblingElement()) {
    RecordFileEntry e;
    e.filePath = child.attribute("FilePath").toStdString();
    e.fileLength = child.attribute("FileLength").toStdString();
    e.fileCount = count;
    if (child.hasAttribute("FileDuration")) {
      // Seconds; a text that is no count of seconds the millisecond field
      // can hold (negative, too large, not a number) counts as 0.
      bool ok = false;
      const qlonglong seconds = child.attribute("FileDuration").toLongLong(&ok);
      e.durationMs = ok && seconds >= 0 && seconds <= INT_MAX / 1000 ? static_cast<int>(seconds * 1000) : 0;
    } else
      e.durationMs = 1800 * 1000;
    results.push_back(e);
  }
  return 0;
}

void ArchiveQuery::restartPaging() {
  Page = 0;
  m_lastAnswer.clear();
  m_pagesAnswered = 0;
}

bool ArchiveQuery::nextPage(int parseResult, const QByteArray &answer) {
  ++m_pagesAnswered;
  if (parseResult != 0) return false;                 // no files (-2) or a foreign answer (-1)
  if (m_pagesAnswered >= kMaxPages) return false;     // a device that never ends
  if (!m_lastAnswer.isEmpty() && answer == m_lastAnswer) return false;  // the same page again
  m_lastAnswer = answer;
  ++Page;
  return true;
}
