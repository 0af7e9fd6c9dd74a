// The PTZ command texts byte for byte and the reading of the device's answers.
#include <gtest/gtest.h>

#include <QStringList>

#include "device/live/ptz_control.h"
#include "ptz/ptz_texts.h"

namespace {

// One row of the table: a text already built by the client, and what is pinned about it. A length
// below zero skips the length check and an empty exact skips the comparison, so a row should set
// at least one of them.
struct TextCase {
  const char* name;
  QByteArray text;
  // Counted in bytes. Zero is a real expectation, not a skip: the row "zoom other kind" demands
  // that no text at all is built.
  int length;
  QByteArray exact;  // empty: only the length is pinned
};

TEST(PtzTexts, CommandTextsAreExact) {
  // The runs of tabs and spaces are part of the expected bytes. For zoom 1 plus, 5 for "<xml>", 7
  // tabs, 19 for the command element, 7 tabs and 6 for "</xml>" make the 44 in the table.
  const QByteArray t7(7, '\t'), t8(8, '\t'), sp(28, ' ');
  // Rows with only a length follow from a sibling: "right_down" is 8 characters longer than "up"
  // and the speed 10 adds a digit in two places, so 83 becomes 93. The zoom rows show that the
  // first argument decides both word and padding: plus sends zoomwide for 1 but zoomtele for 0 and
  // 3. In SetLocateCfg, 70 is the fixed part, 1 the status digit and 2 the digits of the time.
  const TextCase cases[] = {
      {"up@5", ptztext::direction("up", 5), 83,
       "<xml>\r\n\t<cmd>up</cmd>\r\n\t<panspeed>5</panspeed>\r\n\t<tiltspeed>5</tiltspeed>\r\n</xml>\r\n"},
      {"right_down@10", ptztext::direction("right_down", 10), 93, {}},
      {"auto@1", ptztext::direction("auto", 1), 85, {}},
      {"stop", ptztext::stop(), 26, "<xml><cmd>stop</cmd></xml>"},
      {"Z1 nvr plus", ptztext::zoom(1, true), 44, "<xml>" + t7 + "<cmd>zoomwide</cmd>" + t7 + "</xml>"},
      {"Z2 camera plus", ptztext::zoom(0, true), 44, "<xml>" + t7 + "<cmd>zoomtele</cmd>" + t7 + "</xml>"},
      {"Z2 cloud nvr plus", ptztext::zoom(3, true), 44, "<xml>" + t7 + "<cmd>zoomtele</cmd>" + t7 + "</xml>"},
      {"Z3 nvr minus", ptztext::zoom(1, false), 46, "<xml>" + t8 + "<cmd>zoomtele</cmd>" + t8 + "</xml>"},
      {"Z4 rtsp minus", ptztext::zoom(8, false), 49,
       "<xml>" + t7 + "   \t<cmd>zoomwide</cmd>" + t8 + "</xml>"},
      {"zoom other kind", ptztext::zoom(5, true), 0, {}},
      {"focus far", ptztext::focus(true), 93, "<xml>" + sp + "<cmd>FocusFarAutoOff</cmd>" + sp + "</xml>"},
      {"focus near", ptztext::focus(false), 94, {}},
      {"iris open", ptztext::iris(true), 93, {}},
      {"iris close", ptztext::iris(false), 94, "<xml>" + sp + "<cmd>IrisCloseAutoOff</cmd>" + sp + "</xml>"},
      {"list", ptztext::request("GetPresetList"), 37, "<xml>\n<cmd>GetPresetList</cmd>\n</xml>"},
      {"setpreset 5", ptztext::setPreset("5"), 71,
       "<xml><cmd>setpreset</cmd>\n\t\t\t<preset>5</preset>\n\t\t\t<flag>1</flag></xml>"},
      {"overwrite 5", ptztext::overwritePreset("5"), 87, {}},
      {"clearpreset 255", ptztext::clearPreset("255"), 75,
       "<xml><cmd>clearpreset</cmd>\n\t\t\t<preset>255</preset>\n\t\t\t<flag>1</flag></xml>"},
      {"AutoOrbit 2/2", ptztext::autoOrbit(2, 2), -1,
       "<xml><cmd>AutoOrbit</cmd>\n\t\t\t<orbit_id>2</orbit_id>\n\t\t\t<orbit_type>2</orbit_type></xml>"},
      {"StartLocus 3", ptztext::startLocus(3), -1, "<xml><cmd>StartLocus</cmd>\n\t\t\t<locus_id>3</locus_id></xml>"},
      {"SetWatchGuard 4", ptztext::setWatchGuard("4"), -1,
       "<xml>\n<cmd>SetWatchGuard</cmd>\n<guard>4</guard>\n</xml>"},
      {"SetLocateCfg", ptztext::setLocateCfg(1, 60), 70 + 1 + 2,
       "\t\t\t<xml>\t\t\t\t<SetLocateCfg\t\t\t\t\tstatus=\"1\"\t\t\t\t\ttime_now=\"60\"\t\t\t\t/>\t\t\t</xml>"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.length >= 0) EXPECT_EQ(c.text.size(), c.length);
    // An empty exact cannot express "must be empty"; such a row relies on its length of 0 instead.
    if (!c.exact.isEmpty()) EXPECT_EQ(c.text, c.exact);
  }
}

// The value carries a closing tag and a flag element of its own. If it were inserted as it stands,
// the text would hold two "<flag>" elements; escaped, it holds only the one the command itself
// writes.
TEST(PtzTexts, ValuesCannotChangeTheCommand) {
  const QByteArray t = ptztext::setPreset(QStringLiteral("a</preset><flag>0</flag>&"));
  EXPECT_EQ(t.count("<flag>"), 1);
  EXPECT_EQ(t.count("<preset>"), 1);
  EXPECT_TRUE(t.contains("a&lt;/preset&gt;&lt;flag&gt;0&lt;/flag&gt;&amp;"));
  // A non-ASCII name goes out in UTF-8.
  EXPECT_TRUE(ptztext::callPreset(QString::fromUtf8("Tür")).contains("<preset>T\xc3\xbcr</preset>"));
}

// One answer from the device with the return code and the entries it must give. The codes seen
// here are 0 for a list taken, -2 for no caret, -3 for no line feed and -4 for a list that does
// not match its count.
struct ListCase {
  const char* answer;
  int result;
  QStringList entries;  // expected list when result is 0
};

TEST(PtzAnswers, PresetListFraming) {
  // The list starts after the first line feed, and its first field is the count. Entries beyond
  // the count are dropped: "1^7^8^" gives only "7". An entry counts only if it is not empty and is
  // closed by a caret, so in "3^1^2^3" the last 3 is missing and the result is -4.
  const ListCase cases[] = {
      {"<GetPresetList>\n3^1^2^3^\n</GetPresetList>", 0, {"1", "2", "3"}},
      {"head\n1^7^8^\ntail", 0, {"7"}},
      {"head\n2^1^\n2^\ntail", 0, {"1", "2"}},  // line feeds inside the list are removed
      {"only one line feed\n2^4^9^", 0, {"4", "9"}},
      {"head\n0^\ntail", 0, {}},
      // Shorter than its count: not whole, the list shown stays.
      {"head\n3^1^2^3\ntail", -4, {}},  // the last entry cut off
      {"head\n2^^5^\ntail", -4, {}},
      {"head\n5^1^2^\ntail", -4, {}},
      {"head\nx^1^\ntail", -4, {}},    // a count that is no number
      {"head\n-2^1^\ntail", -4, {}},   // a negative count
      {"head\nno carets\ntail", -2, {}},
      {"no line feed 2^1^2^", -3, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts with an old entry so that both outcomes show: success must replace the list, not
    // append to it, and failure must leave it alone. The answer "0^" is a success and so empties
    // the list.
    VEC_PTZPRESET out{PTZPRESET_INFO::fromText("old")};
    EXPECT_EQ(ptzanswer::parsePresetList(c.answer, out, nullptr, nullptr), c.result);
    QStringList got;
    for (const auto& p : out) got << p.text();
    EXPECT_EQ(got, c.result == 0 ? c.entries : QStringList{"old"});
  }
}

// The guard is read independently of the list. The first text has no line feed, so the list fails
// with -3, yet the guard 4 is still delivered.
TEST(PtzAnswers, GuardIsTakenFirstAndBadGuardsAreIgnored) {
  VEC_PTZPRESET out;
  bool has = false;
  int guard = -9;
  EXPECT_EQ(ptzanswer::parsePresetList("<guard>4</guard>", out, &has, &guard), -3);
  EXPECT_TRUE(has);
  EXPECT_EQ(guard, 4);
  // A closing tag ahead of the opening one, and an opening tag never closed. Neither gives a
  // guard, and neither stops the list after it from being read.
  for (const char* bad : {"</guard>7<guard>\n1^1^\n", "<guard>7\n1^1^\n"}) {
    SCOPED_TRACE(bad);
    // Set to true beforehand to prove that the parser itself clears it; guard keeps its -9, so a
    // caller must look at has before using the number.
    has = true;
    guard = -9;
    EXPECT_EQ(ptzanswer::parsePresetList(bad, out, &has, &guard), 0);
    EXPECT_FALSE(has);
    EXPECT_EQ(guard, -9);
  }
}

TEST(PtzAnswers, LongEntriesAreCutOnACharacterBoundary) {
  // The name keeps at most 63 bytes before its terminating zero. The two-byte character fills
  // bytes 63 and 64, so a cut after 63 would split it; the whole character is dropped and 62
  // remain.
  QByteArray longEntry = QByteArray(62, 'x') + "\xc3\xbc" + "yyyy";  // the 63rd byte starts a 2-byte character
  VEC_PTZPRESET out;
  ASSERT_EQ(ptzanswer::parsePresetList("h\n1^" + longEntry + "^\nt", out, nullptr, nullptr), 0);
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0].text(), QString(62, 'x'));
  EXPECT_EQ(out[0].szPresetName[63], 0);
}

TEST(PtzAnswers, KindsAndRouteAnswers) {
  EXPECT_EQ(ptzanswer::kindOf("<GetLocateCfg status=\"1\"/>"), ptzanswer::Kind::Locate);
  // When both tags are present the locus kind wins, so the order in which the kinds are tested
  // matters.
  EXPECT_EQ(ptzanswer::kindOf("<GetLocusList line_max=\"1\"/><GetOrbitList/>"), ptzanswer::Kind::Locus);
  EXPECT_EQ(ptzanswer::kindOf("<GetOrbitList/>"), ptzanswer::Kind::Orbit);
  EXPECT_EQ(ptzanswer::kindOf("x\n1^1^\n"), ptzanswer::Kind::PresetList);

  // With several list elements the result is 4, not the 2 of the first one. A value that is no
  // number reads as 0.
  EXPECT_EQ(ptzanswer::parseLocusLineMax("<GetLocusList line_max=\"2\"/>\n<GetLocusList line_max=\"4\"/>\n<line_data/>"), 4);
  EXPECT_EQ(ptzanswer::parseLocusLineMax("<GetLocusList line_max=\"x\"/>"), 0);

  // The step is read from an attribute spelt "tarck_time_step", and its value must arrive in
  // track_time_step. The key in the parser has to keep this spelling to match.
  const PTZCRUISE_INFO o = ptzanswer::parseOrbit(
      "<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"2\" track_time_max=\"30\" "
      "tarck_time_step=\"3\" preset_max=\"16\" normal_line_max=\"8\" track_line_max=\"4\"/>\n"
      "<normal_line_data line_0=\"5,10;6,20\" line_1=\"7,30\"/>\n<track_line_data line_0=\"1,2,3\"/>");
  EXPECT_EQ(o.time_min, 1);
  EXPECT_EQ(o.time_max, 60);
  EXPECT_EQ(o.track_time_min, 2);
  EXPECT_EQ(o.track_time_max, 30);
  EXPECT_EQ(o.track_time_step, 3);
  EXPECT_EQ(o.preset_max, 16);
  EXPECT_EQ(o.normal_line_max, 8);
  EXPECT_EQ(o.track_line_max, 4);
  // Lines are numbered from 0 in the text but orbits from 1 in the result. Semicolons part the
  // points of a line: line_0 "5,10;6,20" gives two points of orbit 1 with presets 5 and 6, and
  // line_1 "7,30" gives preset 7 of orbit 2 for time 30. A track line is a single point whose
  // third number is the time.
  VEC_PTZCRUISE_POINT normal, track;
  ptzanswer::parseOrbitPoints("<normal_line_data line_0=\"5,10;6,20\" line_1=\"7,30\"/><track_line_data line_0=\"1,2,3\"/>",
                              &normal, &track);
  ASSERT_EQ(normal.size(), 3);
  EXPECT_EQ(normal[1].orbit_id, 1);
  EXPECT_EQ(normal[1].preset_id, 6);
  EXPECT_EQ(normal[2].orbit_id, 2);
  EXPECT_EQ(normal[2].time, 30);
  ASSERT_EQ(track.size(), 1);
  EXPECT_EQ(track[0].orbit_id, 1);
  EXPECT_EQ(track[0].time, 3);

  // line_0 gives one point whose type is its third number, 2; line_1 with "2,0" gives none, so the
  // result can be shorter than the number of lines.
  const VEC_PTZLOCUS_POINT loci = ptzanswer::parseLocusPoints("<GetLocusList line_max=\"2\"/><line_data line_0=\"1,1,2\" line_1=\"2,0\"/>");
  ASSERT_EQ(loci.size(), 1);
  EXPECT_EQ(loci[0].locus_type, 2);
}

TEST(PtzAnswers, LocateIsReadUnwrappedOrLeftZero) {
  bool ok = false;
  // A single bad attribute does not spoil the answer: time_now "x" becomes 0 while ok is true and
  // the other values are kept.
  const PTZLOCATE_INFO l = ptzanswer::parseLocate(
      "<GetLocateCfg status=\"1\" time_min=\"5\" time_max=\"300\" time_step=\"5\" time_now=\"x\"/>", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.time_max, 300);
  EXPECT_EQ(l.time_now, 0);
  // A tag that is cut off, a different element, and stray text ahead of the tag. Each must give a
  // fully zeroed record, even where a status of 1 could be read from the text.
  for (const char* bad : {"<GetLocateCfg status=\"1\"", "<Other status=\"1\"/>", "not xml <GetLocateCfg"}) {
    SCOPED_TRACE(bad);
    const PTZLOCATE_INFO z = ptzanswer::parseLocate(bad, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(z.status, 0);
    EXPECT_EQ(z.time_max, 0);
  }
}

// Which answers are taken at all, a command's result, and the recorded track.
struct Readable {
  QByteArray text;
  bool readable;
};

TEST(PtzAnswers, DamagedAnswersAreUnreadableAndResultsAndTrackStateAreRead) {
  // Several elements side by side, without a common root, are still readable, and so is a bare
  // list. An answer that breaks off inside a tag or carries bytes that are not UTF-8 is refused as
  // a whole.
  const Readable cases[] = {
      {"<GetPresetList>\n2^1^5^\n</GetPresetList>", true},
      {"x\n2^7^8^\ny", true},  // a bare list
      {"<?xml version=\"1.0\"?><GetLocateCfg status=\"1\"/>", true},
      {"<GetOrbitList time_min=\"1\"/>\n<normal_line_data line_0=\"5,10\"/>", true},
      {"<GetPresetList>\n1^\xff\xfe<&\x01", false},  // cut, then bytes that are no UTF-8
      {"<GetOrbitList time_min=\"1\" normal_", false},
      {"<setpreset Result=\"0\" <&", false},
  };
  for (const Readable& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(ptzanswer::readable(c.text), c.readable);
  }
  QString name;
  int result = 0;
  // The element's name is the command and the Result attribute its outcome; result starts at 0 so
  // that the -1 must come from the parser.
  ASSERT_TRUE(ptzanswer::parseResult("<setpreset Result=\"-1\"/>", &name, &result));
  EXPECT_EQ(name, "setpreset");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ptzanswer::kindOf("<GetPresetList Result=\"-1\"/>"), ptzanswer::Kind::Result);
  // No Result attribute, a value that is no number, and an element with content: none of these is
  // a result. Null outputs are accepted when only the yes or no is wanted.
  for (const char* notResult : {"<GetPresetList>\n0^\n</GetPresetList>", "<x Result=\"a\"/>", "<x Result=\"1\">y</x>"})
    EXPECT_FALSE(ptzanswer::parseResult(notResult, nullptr, nullptr)) << notResult;
  EXPECT_EQ(ptzanswer::parseLocusRecording("<GetLocusList line_max=\"4\" recording=\"2\"/>\n<line_data/>"), 2);
  // A missing attribute gives -1, which keeps "not stated" apart from a reported 0.
  EXPECT_EQ(ptzanswer::parseLocusRecording("<GetLocusList line_max=\"4\"/>\n<line_data/>"), -1);
  // A change's result answers no list request; a list's refusal answers its own.
  EXPECT_EQ(PtzRequestLog::answerKind("<setpreset Result=\"-1\"/>"), PtzRequestLog::Kind::None);
  // kindOf calls this same text a Result, whereas answerKind goes by the element's name, so a
  // refused request can be matched to the list it asked for.
  EXPECT_EQ(PtzRequestLog::answerKind("<GetPresetList Result=\"-1\"/>"), PtzRequestLog::Kind::Preset);
  EXPECT_EQ(PtzRequestLog::answerKind("<GetOrbitList Result=\"-1\"/>"), PtzRequestLog::Kind::Orbit);
}

}  // namespace
