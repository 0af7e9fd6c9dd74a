#pragma once
// The device's recording configuration as the storage pages share it: the
// RecordConfig document they all send whole with SET 720 (built from the
// data store after a page has written its own values into it), the weekday
// span check of the schedule pages, and named access to the store's fields
// of each recording and snapshot element.
//
// A span list entry is "day;start;end": day "0" Sunday to "6" Saturday, "7"
// every day; times "hh:mm:ss", compared to the minute.
#include <QString>
#include <QStringList>

#include <string>

struct RcRecordConfig;

namespace st {

// The nine attributes of a recording element (MotionDetectRecord,
// InputAlarmRecord, LinkdownRecord), in the order the document writes them.
struct RecordElement {
  std::string *Stream, *FileFormat, *MediaType, *PreRecordTime, *RecordTime, *LocalStore, *RemoteStore, *FtpUpload,
      *EmailUpload;
};
// The six attributes of a snapshot element (MotionDetectCapture,
// InputAlarmCapture, LinkdownCapture), in document order.
struct CaptureElement {
  std::string *PreTakeTime, *TotalTakeTime, *LocalStore, *RemoteStore, *FtpUpload, *EmailUpload;
};
enum class EventKind { Motion, InputAlarm, Linkdown };
RecordElement recordElement(RcRecordConfig& r, EventKind kind);
CaptureElement captureElement(RcRecordConfig& r, EventKind kind);

// Whether an answer to GET 700 has filled the record: one of its elements
// carries the attributes it is read by. A document built from a record
// never read would carry only empty values and wipe the device's settings.
bool recordConfigRead(const RcRecordConfig& r);

// The whole SET 720 document; every value XML-escaped.
QString recordConfigText(const RcRecordConfig& r);

// Whether the span (day, start, end) may join spans: its start lies before
// its end, and neither its start nor its end lies within (bounds included) a
// listed span of the same day or of day "7" (a span of day "7" is compared
// with every listed span).
bool checkTimeSpan(const QString& day, const QString& start, const QString& end, const QStringList& spans);
// Seconds of the first two ":"-separated fields (hours, minutes); wide, as
// a device's text may hold any number.
long long spanMinutesAsSeconds(const QString& time);

// The fixed texts of the storage pages' messages.
QString storageCollisionMotionText();
QString storageCollisionInputText();

}  // namespace st
