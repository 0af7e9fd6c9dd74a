#pragma once
// Helpers of the Clipvane tests: generated cards, polls with a deadline, an
// answerer for modal boxes and ffprobe.
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>

#include "testenv/wait_until.h"
#include "zelrecord/test_card.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cvtest {

// Answers modal dialogs while alive: records each box's title and text and
// presses `answer` (a QMessageBox::StandardButton) or the first button.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(int answer = 0);
  QStringList texts;
  QStringList titles;
  int answer;

 private:
  QTimer m_timer;
};

// Writes a card; fails the test on error.
std::string makeCard(const QString& dir, const zelrecord::TestCardPlan& cardPlan);

// ffprobe -show_streams -show_format as JSON; empty object when ffprobe fails.
QJsonObject probe(const QString& file);

}  // namespace cvtest
