#pragma once
// The engine's two thread classes. Each runs one thread function of the
// engine with its argument record and owns nothing else; the engine deletes
// the object after it has waited for the thread.
#include <QThread>

#include <memory>
#include <string>

#include "core/dev_info.h"

class RecordEngine;

struct RecordThreadParam {
  std::string schemeName;  // UTF-8
  RecordEngine *engine = nullptr;
};

struct RecordDevThreadParam {
  DevInfoPtr device;       // kept alive while the thread runs
  std::string schemeName;  // UTF-8
};

// The schedule thread of one started strategy.
class RecordThread : public QThread {
  Q_OBJECT
 public:
  explicit RecordThread(RecordEngine *engine, QObject *parent = nullptr) : QThread(parent), m_engine(engine) {}
  // Takes the argument record and starts the thread at the caller's priority.
  void startThread(std::unique_ptr<RecordThreadParam> param);

 protected:
  void run() override;

 private:
  RecordEngine *m_engine;
  std::unique_ptr<RecordThreadParam> m_param;
};

// The recording thread of one device record.
class RecordDevThread : public QThread {
  Q_OBJECT
 public:
  explicit RecordDevThread(RecordEngine *engine, QObject *parent = nullptr) : QThread(parent), m_engine(engine) {}
  void startThread(std::unique_ptr<RecordDevThreadParam> param);

 protected:
  void run() override;

 private:
  RecordEngine *m_engine;
  std::unique_ptr<RecordDevThreadParam> m_param;
};
