#pragma once
// The program's local recording: the one strategy list and the one recording
// engine, wired to each other and to the device layer. Made on first use on
// the GUI thread (the recording schedule page, the main window) and kept for
// the life of the process; the engine is published in the client core's
// m_pRecordEngine when a client core exists and has none.
//
// The engine reads and writes strategies through the list (RecordSchemeStore),
// opens the streams it records through the client core's VideoManagement, and
// feeds on the live streams as the device layer's record sink.
#include "recording/record_engine.h"
#include "recording/record_scheme.h"

#include <memory>

class RecordingService {
 public:
  static RecordingService &instance();

  RecordSchemeList &schemes() { return m_schemes; }
  RecordEngine &engine() { return *m_engine; }

  // Tests replace the engine (one wired to their registry, clock and
  // streams); it reads its strategies from this list. Null makes a fresh
  // default engine. The old engine is stopped first.
  void replaceEngine(std::unique_ptr<RecordEngine> engine);

  ~RecordingService();

 private:
  RecordingService();

  RecordSchemeList m_schemes;
  std::unique_ptr<RecordSchemeStore> m_store;
  std::unique_ptr<RecordStreamControl> m_streams;
  std::unique_ptr<RecordEngine> m_engine;
};
