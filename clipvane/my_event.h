#pragma once
// The event record with which the worker threads report to the GUI thread.
// Posted with QCoreApplication::postEvent; Qt deletes it after delivery.
#include <QEvent>

enum MyEventType {
  MYEVENT_PROGRESS = 1001,       // export progress: m_param2 = frame time
  MYEVENT_END = 1002,            // end of the range (export), play end (preview)
  MYEVENT_SPLIT = 1003,          // a file was closed at its split length: m_param2 = seek time
  MYEVENT_DATA_ERROR = 1004,     // reader failed after a file was created (export), play error (preview)
  MYEVENT_NO_DATA = 1005,        // nothing to export in the range
  MYEVENT_CREATE_FAILED = 1006,  // an MP4 file could not be created
  MYEVENT_WRITE_FAILED = 1007,   // a write or the close of a file failed (a full disk, an I/O error)
  MYEVENT_END_INCOMPLETE = 1008, // end of the range, but records could not be read or frames were not
                                 // taken: m_param1 = first, m_param2 = last missing second
};

class MyEvent : public QEvent {
 public:
  MyEvent(int type, int param1, int param2)
      : QEvent(QEvent::Type(type)), m_eventType(type), m_param1(param1), m_param2(param2) {}
  long long m_eventType;
  int m_param1;
  int m_param2;
  // The export worker's events: the number of the export they belong to
  // (1 for the worker's first), so the window never takes an event of an
  // export it stopped for one of the next export. 0 for other events.
  int m_exportId = 0;
  // The preview worker's events: the number of the preview they belong to
  // (1 for the first start), so the window never takes the end or error of a
  // preview it stopped for the next one's.
  int m_playId = 0;
};
