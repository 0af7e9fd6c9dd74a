/*
 * Builds the command texts a PTZ device is sent and turns its answer texts back into values, lists
 * and flags. The builders are plain string functions: shared helpers add the common frame, and
 * free text goes through escaped() before it is placed between tags. On the way back, kindOf()
 * picks the sort of answer, readable() tells whether the text can be parsed, and the parse
 * functions extract the data. Nothing is kept between calls. A parser that finds nothing usable
 * reports it through a return code, a flag, a default value or an empty list.
 */
#include "ptz/ptz_texts.h"

#include <QTextCodec>
#include <QXmlStreamReader>

#include <cstring>

// The length is bounded by the array size, so a name that fills the array with no terminating zero
// is still read within its limits.
QString PTZPRESET_INFO::text() const {
  return QString::fromUtf8(szPresetName, static_cast<int>(strnlen(szPresetName, sizeof szPresetName)));
}

// Turns received bytes into a preset entry, shortening a name that is too long. No terminator is
// written here: the bytes after the copied ones stay as a fresh PTZPRESET_INFO holds them.
PTZPRESET_INFO PTZPRESET_INFO::fromText(const QByteArray& utf8) {
  PTZPRESET_INFO p;
  // n is the number of bytes to copy, with one byte of the array kept back. at(n) is then the
  // first byte left out. If it is the third byte of a three-byte character, the loop steps back
  // twice to the lead byte, and the whole character is dropped.
  int n = qMin(utf8.size(), static_cast<int>(sizeof p.szPresetName) - 1);
  // Never cut a UTF-8 sequence in two: step back over continuation bytes.
  if (n < utf8.size())
    while (n > 0 && (static_cast<unsigned char>(utf8.at(n)) & 0xC0) == 0x80) --n;
  std::memcpy(p.szPresetName, utf8.constData(), static_cast<size_t>(n));
  return p;
}

namespace ptztext {

// One speed serves both axes: direction("up", 5) carries 5 as panspeed and as tiltspeed. Neither
// the range of the speed nor the command name is checked here.
QByteArray direction(const char* cmd, int speed) {
  const QByteArray s = QByteArray::number(speed);
  return QByteArray("<xml>\r\n\t<cmd>") + cmd + "</cmd>\r\n\t<panspeed>" + s + "</panspeed>\r\n\t<tiltspeed>" + s +
         "</tiltspeed>\r\n</xml>\r\n";
}

QByteArray stop() { return QByteArrayLiteral("<xml><cmd>stop</cmd></xml>"); }

// Common frame of the zoom, focus and iris texts. The callers differ only in the command and in
// the white space put before and after its element.
static QByteArray lens(const QByteArray& lead, const char* cmd, const QByteArray& trail) {
  return "<xml>" + lead + "<cmd>" + cmd + "</cmd>" + trail + "</xml>";
}

// The meaning of plus depends on the device kind: kind 1 gets zoomwide for it, the other listed
// kinds get zoomtele. The white space belongs to the command too, so zoomwide is framed
// differently for kind 1 than for the rest.
QByteArray zoom(int devKind, bool plus) {
  const QByteArray t7(7, '\t'), t8(8, '\t');
  if (devKind == 1) return plus ? lens(t7, "zoomwide", t7) : lens(t8, "zoomtele", t8);
  if (devKind == 0 || devKind == 2 || devKind == 3 || devKind == 4 || devKind == 8)
    return plus ? lens(t7, "zoomtele", t7) : lens(t7 + "   \t", "zoomwide", t8);
  // An empty text means there is no zoom command for this kind, so a caller has to expect it.
  return QByteArray();
}

QByteArray focus(bool far) {
  const QByteArray sp(28, ' ');
  return lens(sp, far ? "FocusFarAutoOff" : "FocusNearAutoOff", sp);
}

QByteArray iris(bool open) {
  const QByteArray sp(28, ' ');
  return lens(sp, open ? "IrisOpenAutoOff" : "IrisCloseAutoOff", sp);
}

// The name is inserted as it is, without escaping, so it must be a plain command name such as
// GetPresetList.
QByteArray request(const char* name) { return QByteArray("<xml>\n<cmd>") + name + "</cmd>\n</xml>"; }

// toHtmlEscaped() handles the angle brackets, the ampersand and the double quote but leaves the
// apostrophe. That one is replaced afterwards, because done first its own ampersand would be
// escaped a second time.
QByteArray escaped(const QString& value) { return value.toHtmlEscaped().replace('\'', "&apos;").toUtf8(); }

// Here tabs sets only the indentation between the elements; the flag element is 1 for each preset
// command.
static QByteArray presetCmd(const char* cmd, const QString& preset, int tabs) {
  const QByteArray t(tabs, '\t');
  return QByteArray("<xml><cmd>") + cmd + "</cmd>\n" + t + "<preset>" + escaped(preset) + "</preset>\n" + t +
         "<flag>1</flag></xml>";
}

QByteArray setPreset(const QString& preset) { return presetCmd("setpreset", preset, 3); }
// The same command as setPreset(). Only the indentation differs, 11 tabs instead of 3, so an XML
// reader sees equal elements while the bytes differ.
QByteArray overwritePreset(const QString& preset) { return presetCmd("setpreset", preset, 11); }
QByteArray clearPreset(const QString& preset) { return presetCmd("clearpreset", preset, 3); }
QByteArray callPreset(const QString& preset) { return presetCmd("callpreset", preset, 3); }

QByteArray setWatchGuard(const QString& guard) {
  return "<xml>\n<cmd>SetWatchGuard</cmd>\n<guard>" + escaped(guard) + "</guard>\n</xml>";
}

static QByteArray n(int v) { return QByteArray::number(v); }

// Adds one stop to a route: addOrbit(1, 1, 3, 10) puts preset 3 into route 1 of type 1 with a time
// of 10.
QByteArray addOrbit(int orbitId, int orbitType, int presetId, int seconds) {
  return "<xml><cmd>AddOrbit</cmd>\n\t\t\t<orbit_id>" + n(orbitId) + "</orbit_id>\n\t\t\t<orbit_type>" + n(orbitType) +
         "</orbit_type>\n\t\t\t<preset_id>" + n(presetId) + "</preset_id>\n\t\t\t<time>" + n(seconds) +
         "</time>\n\t\t\t</xml>";
}

// A point is named by its place in the route, counted from 0, and not by its preset: clearOrbit(1,
// 1, 0) removes the first point whatever preset it visits.
QByteArray clearOrbit(int orbitId, int orbitType, int presetIndex) {
  return "<xml><cmd>ClearOrbit</cmd>\n\t\t\t<orbit_id>" + n(orbitId) + "</orbit_id>\n\t\t\t<orbit_type>" +
         n(orbitType) + "</orbit_type>\n\t\t\t<preset_index>" + n(presetIndex) + "</preset_index>\n\t\t\t</xml>";
}

QByteArray autoOrbit(int orbitId, int orbitType) {
  return "<xml><cmd>AutoOrbit</cmd>\n\t\t\t<orbit_id>" + n(orbitId) + "</orbit_id>\n\t\t\t<orbit_type>" +
         n(orbitType) + "</orbit_type></xml>";
}

QByteArray stopOrbit() { return QByteArrayLiteral("<xml><cmd>StopOrbit</cmd></xml>"); }

QByteArray setLocus(int locusId, int locusType) {
  return "<xml><cmd>SetLocus</cmd>\n\t\t\t<locus_id>" + n(locusId) + "</locus_id>\n\t\t\t<locus_type>" +
         n(locusType) + "</locus_type>\n\t\t\t</xml>";
}

QByteArray recordLocus(int locusId) {
  return "<xml><cmd>RecordLocus</cmd>\n\t\t\t<locus_id>" + n(locusId) + "</locus_id>\n\t\t\t</xml>";
}

QByteArray stopRecordLocus(int locusId) {
  return "<xml><cmd>StopRecordLocus</cmd>\n\t\t\t<locus_id>" + n(locusId) + "</locus_id>\n\t\t\t</xml>";
}

QByteArray startLocus(int locusId) {
  return "<xml><cmd>StartLocus</cmd>\n\t\t\t<locus_id>" + n(locusId) + "</locus_id></xml>";
}

QByteArray stopLocus() { return QByteArrayLiteral("<xml><cmd>StopLocus</cmd></xml>"); }

// The settings travel as attributes, not as child elements. The tabs before time_now are what
// separates it from the status attribute, so they cannot be dropped without breaking the XML.
QByteArray setLocateCfg(int status, int time) {
  const QByteArray t3(3, '\t'), t4(4, '\t'), t5(5, '\t');
  return t3 + "<xml>" + t4 + "<SetLocateCfg" + t5 + "status=\"" + n(status) + "\"" + t5 + "time_now=\"" + n(time) +
         "\"" + t4 + "/>" + t3 + "</xml>";
}

}  // namespace ptztext

namespace ptzanswer {

// The order matters. A result answer carries the name of the command it answers, so a refused
// GetLocateCfg would pass for a locate list if the names were tested first. Whatever matches
// nothing, an empty text included, counts as a preset list.
Kind kindOf(const QByteArray& text) {
  if (parseResult(text, nullptr, nullptr)) return Kind::Result;
  if (text.contains("<GetLocateCfg")) return Kind::Locate;
  if (text.contains("GetLocusList")) return Kind::Locus;
  if (text.contains("<GetOrbitList")) return Kind::Orbit;
  return Kind::PresetList;
}

// A missing attribute and one that is no number both give 0, so a caller cannot tell either from a
// real 0.
static int attrInt(const QXmlStreamAttributes& a, const char* name) {
  bool ok = false;
  const int v = a.value(QLatin1String(name)).toInt(&ok);
  return ok ? v : 0;
}

// ok turns true only at the very end, after the whole text has parsed without error. On each
// earlier return the caller gets a default PTZLOCATE_INFO.
PTZLOCATE_INFO parseLocate(const QByteArray& text, bool* ok) {
  PTZLOCATE_INFO info;
  if (ok) *ok = false;
  QXmlStreamReader r(text);
  while (!r.atEnd() && !r.isStartElement()) r.readNext();
  if (r.hasError() || !r.isStartElement() || r.name() != QLatin1String("GetLocateCfg")) return info;
  // Copied now, because the reader holds the attributes of the current element only and loses them
  // when it reads on.
  const QXmlStreamAttributes a = r.attributes();
  // The root must be well formed to be taken (a torn answer leaves zeros).
  while (!r.atEnd()) r.readNext();
  if (r.hasError()) return info;
  info.status = attrInt(a, "status");
  info.time_min = attrInt(a, "time_min");
  info.time_max = attrInt(a, "time_max");
  info.time_step = attrInt(a, "time_step");
  info.time_now = attrInt(a, "time_now");
  if (ok) *ok = true;
  return info;
}

// Visits the top-level elements of an answer that holds several of them
// (wrapped in one root); stops at the first XML error.
template <class F>
static void forEachTopElement(const QByteArray& text, F f) {
  // XML allows a single root, so sibling elements would be an error without this wrapper.
  QXmlStreamReader r("<tmp>\r\n" + text + "</tmp>\r\n\n");
  // The wrapper is depth 1 and the answer's own elements are depth 2. Anything nested deeper is
  // counted but not passed to f.
  int depth = 0;
  while (!r.atEnd()) {
    r.readNext();
    // Elements visited before the error have already reached f, so a caller may be left with the
    // first part of a damaged answer.
    if (r.hasError()) return;
    if (r.isStartElement()) {
      if (++depth == 2) f(r.name().toString(), r.attributes());
    } else if (r.isEndElement()) {
      --depth;
    }
  }
}

// Checks encoding first and XML form second. An empty text counts as readable, since it does not
// start with an angle bracket.
bool readable(const QByteArray& text) {
  QTextCodec::ConverterState state;
  // The state collects both kinds of damage: bytes that are not valid UTF-8, and a sequence cut
  // short at the end of the text.
  QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
  if (state.invalidChars > 0 || state.remainingChars > 0) return false;
  QByteArray body = text.trimmed();
  if (!body.startsWith('<')) return true;  // a bare list ("count^entry^")
  if (body.startsWith("<?xml")) {
    // The declaration is cut off because XML permits it only at the start of a document, and the
    // body is wrapped in a root below.
    const int end = body.indexOf("?>");
    if (end < 0) return false;
    body = body.mid(end + 2);
  }
  QXmlStreamReader r("<tmp>" + body + "</tmp>");
  while (!r.atEnd()) r.readNext();
  return !r.hasError();
}

// Accepts a text whose root element has a whole number in its Result attribute and nothing inside
// it. command and result may be null, and they are written only on success.
bool parseResult(const QByteArray& text, QString* command, int* result) {
  QXmlStreamReader r(text);
  while (!r.atEnd() && !r.isStartElement()) r.readNext();
  if (r.hasError() || !r.isStartElement()) return false;
  const QXmlStreamAttributes a = r.attributes();
  if (!a.hasAttribute(QLatin1String("Result"))) return false;
  bool ok = false;
  const int value = a.value(QLatin1String("Result")).toInt(&ok);
  const QString name = r.name().toString();
  r.readNext();  // an empty element ends at once; anything else is no result
  if (!ok || r.hasError() || !r.isEndElement()) return false;
  if (command) *command = name;
  if (result) *result = value;
  return true;
}

// Gives -1 when no usable recording attribute is found, which keeps "not reported" apart from a
// reported 0. Negative values are ignored.
int parseLocusRecording(const QByteArray& text) {
  int recording = -1;
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes& a) {
    if (name != QLatin1String("GetLocusList") || !a.hasAttribute(QLatin1String("recording"))) return;
    bool ok = false;
    const int v = a.value(QLatin1String("recording")).toInt(&ok);
    if (ok && v >= 0) recording = v;
  });
  return recording;
}

int parseLocusLineMax(const QByteArray& text) {
  int lineMax = 0;
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes& a) {
    if (name == QLatin1String("GetLocusList")) lineMax = attrInt(a, "line_max");
  });
  return lineMax;
}

PTZCRUISE_INFO parseOrbit(const QByteArray& text) {
  PTZCRUISE_INFO info;
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes& a) {
    if (name != QLatin1String("GetOrbitList")) return;
    info.time_min = attrInt(a, "time_min");
    info.time_max = attrInt(a, "time_max");
    info.track_time_min = attrInt(a, "track_time_min");
    info.track_time_max = attrInt(a, "track_time_max");
    // The key has to match the spelling in the answer, letters swapped included. With another key
    // attrInt() would find nothing and the step would read 0.
    info.track_time_step = attrInt(a, "tarck_time_step");
    info.preset_max = attrInt(a, "preset_max");
    info.normal_line_max = attrInt(a, "normal_line_max");
    info.track_line_max = attrInt(a, "track_line_max");
  });
  return info;
}

// Returns 0 for a whole list, -3 without a line break, -2 without a caret, and -4 when the count
// is unusable or the entries do not match it. out changes only on 0. The guard is read first and
// is reported whatever the return code.
int parsePresetList(const QByteArray& text, VEC_PTZPRESET& out, bool* hasGuard, int* guard) {
  if (hasGuard) *hasGuard = false;
  const int g0 = text.indexOf("<guard>");
  if (g0 >= 0) {
    // 7 is the length of the opening guard tag, so from is the first character of its value.
    const int from = g0 + 7;
    const int g1 = text.indexOf("</guard>", from);
    // A guard without its end, or with the end first, is ignored.
    if (g1 >= from) {
      if (hasGuard) *hasGuard = true;
      if (guard) *guard = text.mid(from, g1 - from).trimmed().toInt();
    }
  }
  const int first = text.indexOf('\n');
  if (first < 0) return -3;
  const int last = text.lastIndexOf('\n');
  // The list lies between the first and the last line break. With just one break, it is everything
  // after it.
  QByteArray list = last > first ? text.mid(first + 1, last - first - 1) : text.mid(first + 1);
  list.replace('\n', QByteArray());
  int caret = list.indexOf('^');
  if (caret < 0) return -2;
  VEC_PTZPRESET result;
  bool counted = false;
  const int count = list.left(caret).trimmed().toInt(&counted);
  // A count that is no number, or one the entries do not fill, is no
  // whole list: taken as one, it would show the presets left out as gone.
  if (!counted || count < 0) return -4;
  int pos = caret + 1;
  // For "2^5^7^" the count is 2 and the entries are 5 and 7. "2^5^" ends in -4 because the second
  // entry has no caret, as does an empty entry. Text after the counted entries is ignored.
  while (result.size() < count) {
    caret = list.indexOf('^', pos);
    if (caret < 0 || caret == pos) return -4;
    result.append(PTZPRESET_INFO::fromText(list.mid(pos, caret - pos)));
    pos = caret + 1;
  }
  out = result;
  return 0;
}

bool namesPresetList(const QByteArray& text) { return text.contains("<GetPresetList"); }

PresetListRead readPresetList(const QByteArray& text) {
  PresetListRead r;
  r.rc = parsePresetList(text, r.list, &r.hasGuard, &r.guard);
  // Codes -2 and -3 count as an unread list only if the text names GetPresetList; otherwise it may
  // be some other answer. Code -4 counts in either case.
  r.unread = r.rc == -4 || (r.rc != 0 && namesPresetList(text));
  return r;
}

// False also when the list could not be read, so it proves a preset missing only if rc is 0.
bool PresetListRead::holds(const QString& value) const {
  if (rc != 0) return false;
  for (const PTZPRESET_INFO& p : list)
    if (p.text() == value) return true;
  return false;
}

bool presetListUnread(const QByteArray& text) { return readPresetList(text).unread; }

}  // namespace ptzanswer

namespace ptzanswer {

// Gives the number behind "line_" if it lies in 0 to 4095, else -1: "line_0" gives 0, while
// "line_" and "line_x" give -1. Callers use -1 to skip unrelated attributes.
static int lineIndex(const QString& name) {
  if (!name.startsWith(QLatin1String("line_"))) return -1;
  bool ok = false;
  const int i = name.mid(5).toInt(&ok);
  return ok && i >= 0 && i < 4096 ? i : -1;
}

static VEC_PTZCRUISE_POINT cruisePoints(const QXmlStreamAttributes& attrs) {
  VEC_PTZCRUISE_POINT out;
  for (const QXmlStreamAttribute& a : attrs) {
    const int i = lineIndex(a.name().toString());
    if (i < 0) continue;
    for (const QString& item : a.value().toString().split(QLatin1Char(';'), QString::SkipEmptyParts)) {
      const QStringList f = item.split(QLatin1Char(','));
      PTZCRUISE_POINT p;
      // Line numbers count from 0 and route ids from 1. Under line_0 the item "3,10" becomes route
      // 1, preset 3, time 10, while "2,3,10" brings its own route id, 2.
      p.orbit_id = i + 1;
      if (f.size() >= 3) {
        p.orbit_id = f.at(0).trimmed().toInt();
        p.preset_id = f.at(1).trimmed().toInt();
        p.time = f.at(2).trimmed().toInt();
      } else {
        // value() gives an empty string for a missing field, so an item with the preset alone gets
        // time 0.
        p.preset_id = f.value(0).trimmed().toInt();
        p.time = f.value(1).trimmed().toInt();
      }
      out.append(p);
    }
  }
  return out;
}

// Either list may be null if the caller does not want it. Both are cleared first, and then
// repeated data elements add up.
void parseOrbitPoints(const QByteArray& text, VEC_PTZCRUISE_POINT* normal, VEC_PTZCRUISE_POINT* track) {
  if (normal) normal->clear();
  if (track) track->clear();
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes& a) {
    if (name == QLatin1String("normal_line_data") && normal) *normal += cruisePoints(a);
    if (name == QLatin1String("track_line_data") && track) *track += cruisePoints(a);
  });
}

// Tells a list that came without its points from one that has none. A header announcing 8 normal
// lines with no data element after it is not whole; with both maxima at 0 nothing more is due.
bool orbitListWhole(const QByteArray& text) {
  const PTZCRUISE_INFO info = parseOrbit(text);
  bool normal = false, track = false;
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes&) {
    if (name == QLatin1String("normal_line_data")) normal = true;
    if (name == QLatin1String("track_line_data")) track = true;
  });
  return normal || track || (info.normal_line_max <= 0 && info.track_line_max <= 0);
}

bool locusListWhole(const QByteArray& text) {
  bool data = false;
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes&) {
    if (name == QLatin1String("line_data")) data = true;
  });
  return data || parseLocusLineMax(text) <= 0;
}

VEC_PTZLOCUS_POINT parseLocusPoints(const QByteArray& text) {
  VEC_PTZLOCUS_POINT out;
  forEachTopElement(text, [&](const QString& name, const QXmlStreamAttributes& attrs) {
    if (name != QLatin1String("line_data")) return;
    for (const QXmlStreamAttribute& a : attrs) {
      if (lineIndex(a.name().toString()) < 0) continue;
      for (const QString& item : a.value().toString().split(QLatin1Char(';'), QString::SkipEmptyParts)) {
        const QStringList f = item.split(QLatin1Char(','));
        // Stricter than the cruise points: an item needs exactly three numbers, or it is dropped.
        // "1,0,2" gives track 1, flags 0, type 2.
        if (f.size() != 3) continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        PTZLOCUS_POINT p;
        p.locus_id = f.at(0).trimmed().toInt(&ok1);
        p.locus_flags = f.at(1).trimmed().toInt(&ok2);
        p.locus_type = f.at(2).trimmed().toInt(&ok3);
        if (ok1 && ok2 && ok3) out.append(p);
      }
    }
  });
  return out;
}

}  // namespace ptzanswer
