// Pure parts of the video grid: layout rectangles, paging, the play-state
// codecs and the talk-back answer readers.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QCoreApplication>

#include <cstring>
#include <vector>

#include "liveview/grid_events.h"
#include "liveview/grid_layout.h"
#include "liveview/page_turn_manager.h"
#include "liveview/play_status.h"

#include "grid_golden_layouts.inc"

namespace {

// Writes a whole layout as one string, so a failed comparison prints each pane's position and
// size. A missing, extra or reordered pane changes the string too.
QString rectText(const QVector<QRect>& rects) {
  QStringList parts;
  for (const QRect& r : rects) parts << QString("(%1,%2,%3,%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  return parts.join(' ');
}

TEST(GridLayout, GoldenRectanglesOfEveryLayoutAtTwoSizes) {
  for (const GoldenLayout& g : goldenLayouts()) {
    const QVector<QRect> got = grid_layout::layoutRects(g.n, g.w, g.h);
    const QVector<QRect> want = QVector<QRect>(g.rects.begin(), g.rects.end());
    EXPECT_EQ(rectText(got), rectText(want)) << "layout " << g.n << " at " << g.w << "x" << g.h;
  }
}

TEST(GridLayout, TheDocumentedExamplesHold) {
  // 1000 x 600: layout 6 has its large pane at (1,1,664,398), the right column
  // at x 667 and the bottom row at y 401 with x 1, 334, 667.
  const QVector<QRect> six = grid_layout::layoutRects(6, 1000, 600);
  EXPECT_EQ(six[0], QRect(1, 1, 664, 398));
  EXPECT_EQ(six[1].x(), 667);
  EXPECT_EQ(six[3], QRect(1, 401, 331, 198));
  EXPECT_EQ(six[4].x(), 334);
  EXPECT_EQ(six[5].x(), 667);
  // Layout 64 is an 8 x 8 grid of 125 x 75 cells with a one pixel margin inside each: the last
  // pane starts at 7 * 125 + 1 = 876 and 7 * 75 + 1 = 526, and measures 123 x 73.
  EXPECT_EQ(grid_layout::layoutRects(64, 1000, 600).last(), QRect(876, 526, 123, 73));
  // Pane 5 of layout 13 is the large centre pane, two quarters wide and high. 1597 / 4 = 399.25
  // puts x at 399 + 1 = 400, and half the width, 798 after truncation, less 2 gives 796.
  EXPECT_EQ(grid_layout::layoutRects(13, 1597, 899)[5], QRect(400, 225, 796, 447));
  // 49 panes at 1597 x 899: rows at 1, 129, 257, 386, 514, 643, 771.
  const QVector<QRect> r49 = grid_layout::layoutRects(49, 1597, 899);
  QList<int> rows;
  // Panes run row by row, so index r * 7 is the first pane of row r. Each start is cut from the
  // full product: row 3 is 3 * 899 / 7 = 385, plus 1 = 386, where adding up a truncated height of
  // 128 would give 385.
  for (int r = 0; r < 7; ++r) rows << r49[r * 7].y();
  EXPECT_EQ(rows, (QList<int>{1, 129, 257, 386, 514, 643, 771}));
}

TEST(GridLayout, UnknownScreenNumbersHaveNoLayout) {
  for (int n : {0, 5, 7, 11, 12, 65, -1}) {
    EXPECT_FALSE(grid_layout::isValidScreenNumber(n)) << n;
    EXPECT_TRUE(grid_layout::layoutRects(n, 1000, 600).isEmpty()) << n;
  }
  // The screen number is not always the pane count: layout 3 has two panes, so paging must go
  // through panesPerPage().
  EXPECT_EQ(grid_layout::panesPerPage(3), 2);
  // The order is part of the expectation. Layouts 1, 2 and 3 are valid for paging below but are
  // not among the cached ones.
  EXPECT_EQ(grid_layout::cachedLayouts(), (QList<int>{4, 9, 16, 25, 36, 49, 64, 6, 8, 10, 13}));
  EXPECT_EQ(grid_layout::computeCachedRects(1000, 600).size(), 11);
}

// ---- paging ----

struct PagingCase {
  // Pages are numbered from 1, so the page count doubles as the number of the last page, while the
  // indices on a page run from 0 to 63.
  int screen;
  int pages;
  int lastFirst;
  int lastEnd;  // one past the last index of the last page
};

TEST(PageTurnManager, PagesOfEveryLayout) {
  // The page count is 64 divided by the panes per page, rounded up. Layout 6 needs 11 pages, and
  // the last one starts at 10 * 6 = 60 and holds just four indices.
  const std::vector<PagingCase> table = {
      {1, 64, 63, 64}, {2, 32, 62, 64}, {3, 32, 62, 64}, {4, 16, 60, 64}, {6, 11, 60, 64},
      {8, 8, 56, 64},  {9, 8, 63, 64},  {10, 7, 60, 64}, {13, 5, 52, 64}, {16, 4, 48, 64},
      {25, 3, 50, 64}, {36, 2, 36, 64}, {49, 2, 49, 64}, {64, 1, 0, 64},
  };
  for (const PagingCase& c : table) {
    PageTurnManager m;
    m.setPageSize(grid_layout::panesPerPage(c.screen));
    EXPECT_EQ(m.getPageCount(), c.pages) << c.screen;
    const QList<int> last = m.getPageIndices(c.pages);
    ASSERT_FALSE(last.isEmpty()) << c.screen;
    EXPECT_EQ(last.first(), c.lastFirst) << c.screen;
    EXPECT_EQ(last.last() + 1, c.lastEnd) << c.screen;
    // Page numbers on either side of the range give an empty list; they are not clamped to the
    // nearest page.
    EXPECT_TRUE(m.getPageIndices(c.pages + 1).isEmpty());
    EXPECT_TRUE(m.getPageIndices(0).isEmpty());
  }
}

TEST(PageTurnManager, CurrentPageSignalAndBounds) {
  PageTurnManager m;
  QSignalSpy spy(&m, &PageTurnManager::signalUpdatePageInfo);
  // No page size has been set, so this rests on the default of 9: seven full pages cover 0 to 62
  // and page 8 holds index 63 alone.
  EXPECT_EQ(m.getPageCount(), 8);
  EXPECT_EQ(m.getPageIndices(8), QList<int>{63});
  // Both numbers lie just outside 1 to 8, and a refused page must not emit the signal.
  m.setCurrentPage(0);
  m.setCurrentPage(9);
  EXPECT_EQ(spy.count(), 0);
  m.setCurrentPage(3);
  m.setCurrentPage(3);  // the same page is reported again
  ASSERT_EQ(spy.count(), 2);
  // The signal carries the page number counted from 1, then the page count.
  EXPECT_EQ(spy.at(1).at(0).toInt(), 3);
  EXPECT_EQ(spy.at(1).at(1).toInt(), 8);
  EXPECT_EQ(m.getPageOfIndex(63), 8);
  EXPECT_EQ(m.getPageOfIndex(64), -1);
  EXPECT_EQ(m.getPageOfIndex(-1), -1);
  // Neighbours do not move the page.
  EXPECT_EQ(m.getNextPageIndices().first(), 27);
  EXPECT_EQ(m.getPreviousPageIndices().first(), 9);
  // currentPage() counts from 0 although setCurrentPage() counts from 1, so page 3 reads back as
  // 2.
  EXPECT_EQ(m.currentPage(), 2);
}

TEST(PageTurnManager, PageSizeClampsWithoutSignal) {
  PageTurnManager m;
  m.setCurrentPage(8);
  QSignalSpy spy(&m, &PageTurnManager::signalUpdatePageInfo);
  // Sizes outside 1 to 64 are ignored and the default stays.
  m.setPageSize(0);
  m.setPageSize(65);
  EXPECT_EQ(m.pageSize(), 9);
  m.setPageSize(16);
  // With 16 per page there are four pages, so page 8 is pulled back to page 4, which reads as 3
  // here.
  EXPECT_EQ(m.currentPage(), 3);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(m.hasNextPage());
  EXPECT_TRUE(m.getNextPageIndices().isEmpty());
  m.setCurrentPage(1);
  EXPECT_FALSE(m.hasPreviousPage());
  EXPECT_TRUE(m.getPreviousPageIndices().isEmpty());
}

// ---- play-state codecs ----

TEST(PlayStatus, SingleDeviceState) {
  // 196620 is 12 + 65536 + 131072: the first argument sits in the low bits, the second adds 65536,
  // and 131072 is present even when both are 0.
  EXPECT_EQ(play_status::singleState(12, 1), 196620);
  EXPECT_EQ(play_status::singleState(0, 0), 131072);
}

TEST(PlayStatus, ChannelListIsBuiltItemByItem) {
  QByteArray text;
  // The result has to be assigned back. Each call adds an item at the end and rewrites the
  // two-digit count at the front.
  text = play_status::appendChannelItem(text, 3, 0, 1);
  EXPECT_EQ(text, QByteArray("01:3,0,1-"));
  text = play_status::appendChannelItem(text, 5, 4, 0);
  EXPECT_EQ(text, QByteArray("02:3,0,1-5,4,0-"));
  QByteArray many;
  for (int i = 0; i < 12; ++i) many = play_status::appendChannelItem(many, i + 1, i, 1);
  EXPECT_TRUE(many.startsWith("12:1,0,1-2,1,1-"));
}

struct ChannelListCase {
  const char* text;
  int result;
  int items;
};

TEST(PlayStatus, ChannelListParser) {
  const std::vector<ChannelListCase> table = {
      {"02:3,0,1-5,4,0-", 0, 2},
      {"00:3,0,1-", 0, 0},        // a count below 1 reads nothing
      {"03:3,0,1-5,4,0-", 0, 2},  // the list ends at a missing '-'
      {"02:-3,0,1-", 0, 0},       // a leading '-' ends it
      {"3,0,1-", -2, 0},          // no ':'
      {"02:3,0,1-5-", -2, 1},     // an item without its commas
      {"01:3;0,1-", -2, 0},       // second comma missing
      {"01:x,y,1-", 0, 1},        // numbers that do not parse read 0
  };
  for (const ChannelListCase& c : table) {
    // A fresh list for each row, because items read before an error stay in it: "02:3,0,1-5-"
    // returns -2 with one item.
    QList<play_status::ChannelItem> items;
    EXPECT_EQ(play_status::parseChannelList(c.text, &items), c.result) << c.text;
    EXPECT_EQ(items.size(), c.items) << c.text;
  }
  QList<play_status::ChannelItem> items;
  play_status::parseChannelList("02:3,0,1-5,4,0-", &items);
  EXPECT_EQ(items[0].channel, 3);
  EXPECT_EQ(items[0].pane, 0);
  EXPECT_EQ(items[0].stream, 1);
  EXPECT_EQ(items[1].channel, 5);
  EXPECT_EQ(items[1].pane, 4);
  EXPECT_EQ(items[1].stream, 0);
}

TEST(PlayStatus, StoredScreenNumbersAreChecked) {
  int n = 0;
  EXPECT_TRUE(play_status::screenNumberFromText("16", &n));
  EXPECT_EQ(n, 16);
  // "5" parses as a number but names no layout, so being numeric is not enough.
  for (const char* bad : {"", "0", "5", "abc", "100", "-4"}) EXPECT_FALSE(play_status::screenNumberFromText(bad, &n)) << bad;
}

// ---- talk answers ----

struct TalkTextCase {
  const char* text;
  int result;
  int type, rate, bits, channels;
};

TEST(TalkAnswers, ParameterText) {
  // The keys must come in this order and the last value needs its comma too. Either '=' or ':' may
  // follow a key, and a value that does not parse reads 0 without failing the text.
  const std::vector<TalkTextCase> table = {
      {"audiotype=1,samplerate=8000,bits=16,channels=1,", 0, 1, 8000, 16, 1},
      {"audiotype=1,samplerate=8000,bits=16,channels=1", -2, 0, 0, 0, 0},
      {"samplerate=8000,audiotype=1,bits=16,channels=1,", -2, 0, 0, 0, 0},
      {"audiotype:0,samplerate:16000,bits:16,channels:2,", 0, 0, 16000, 16, 2},
      {"audiotype=x,samplerate=8000,bits=16,channels=1,", 0, 0, 8000, 16, 1},
  };
  for (const TalkTextCase& c : table) {
    TalkParams p;
    EXPECT_EQ(parseTalkParamText(c.text, &p), c.result) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(p.audioType, c.type);
      EXPECT_EQ(p.sampleRate, c.rate);
      EXPECT_EQ(p.bitsPerSample, c.bits);
      EXPECT_EQ(p.channels, c.channels);
    }
  }
  // Null input has its own code, distinct from the -2 for malformed text.
  EXPECT_EQ(parseTalkParamText(nullptr, nullptr), -1);
  EXPECT_TRUE(talkParamsUsable({1, 8000, 16, 1}));
  EXPECT_FALSE(talkParamsUsable({1, 0, 16, 1}));
  EXPECT_FALSE(talkParamsUsable({0, 8000, 16, 1000}));
}

TEST(TalkAnswers, RecordIsReadWithItsLength) {
  char rec[kTalkAnswerRecordSize];
  std::memset(rec, 'x', sizeof rec);  // texts without any terminator
  int32_t v = 0;
  std::memcpy(rec + 32, &v, 4);
  // Four bytes are copied so that the terminator goes in as well; without it the text would run on
  // into the 'x' filler.
  std::memcpy(rec + 60, "AAC\0", 4);
  v = 16000;
  std::memcpy(rec + 92, &v, 4);
  v = 16;
  std::memcpy(rec + 96, &v, 4);
  v = 1;
  std::memcpy(rec + 100, &v, 4);
  TalkAnswer a;
  ASSERT_TRUE(parseTalkAnswer(rec, sizeof rec, &a));
  EXPECT_EQ(a.devId.size(), 32);  // bounded by its field
  EXPECT_EQ(a.result, 0);
  // The record names the codec as text, and "AAC" is turned into type 1.
  EXPECT_EQ(a.audioType, 1);
  EXPECT_EQ(a.sampleRate, 16000);
  EXPECT_EQ(a.bitsPerSample, 16);
  EXPECT_EQ(a.channels, 1);
  // One byte short of the full record is refused outright, so no field is read from a partial
  // answer.
  EXPECT_FALSE(parseTalkAnswer(rec, kTalkAnswerRecordSize - 1, &a));
  EXPECT_FALSE(parseTalkAnswer(nullptr, 200, &a));
}

}  // namespace
