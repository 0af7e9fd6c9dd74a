#pragma once
// PTZ records and command texts shared by the panel, its pages and dialogs.
//
// Every command text is the exact byte string the device expects; the sender
// (PTZControl) adds the channel prefix where the device kind needs one. Values
// that come from the user or from a device's list are XML-escaped before they
// are put into a command, so a name such as "a</preset><flag>0" can never add
// or change elements.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// One entry of a device's preset list: the text exactly as the device listed
// it, UTF-8, at most 63 bytes (longer entries are cut on a character
// boundary), NUL-terminated, the rest zero.
struct PTZPRESET_INFO {
  char szPresetName[64] = {};
  QString text() const;
  static PTZPRESET_INFO fromText(const QByteArray& utf8);
};
using VEC_PTZPRESET = QVector<PTZPRESET_INFO>;

// The summary of a GetOrbitList answer (the cruise page's routes).
struct PTZCRUISE_INFO {
  int32_t time_min = 0;
  int32_t time_max = 0;
  int32_t track_time_min = 0;
  int32_t track_time_max = 0;
  int32_t track_time_step = 0;  // the device spells the attribute "tarck_time_step"
  int32_t preset_max = 0;
  int32_t normal_line_max = 0;
  int32_t track_line_max = 0;
};

// The settings of a GetLocateCfg answer.
struct PTZLOCATE_INFO {
  int32_t status = 0;
  int32_t time_min = 0;
  int32_t time_max = 0;
  int32_t time_step = 0;
  int32_t time_now = 0;
};
using PTZLOCATE_CFG = PTZLOCATE_INFO;

namespace ptztext {

// Direction and Auto form: cmd in up, down, left, right, left_up, right_up,
// left_down, right_down, auto; both speeds are speed.
QByteArray direction(const char* cmd, int speed);
QByteArray stop();  // "<xml><cmd>stop</cmd></xml>"

// The zoom texts by device kind: kind 1 (local NVR) has the opposite sense;
// kinds 0, 2, 3, 4, 8 zoom in with "plus"; any other kind gets an empty text.
QByteArray zoom(int devKind, bool plus);
QByteArray focus(bool far);
QByteArray iris(bool open);

// "<xml>\n<cmd>NAME</cmd>\n</xml>" (GetPresetList, GetLocusList, ...).
QByteArray request(const char* name);

// The XML-escaped UTF-8 form of a value.
QByteArray escaped(const QString& value);

QByteArray setPreset(const QString& preset);
QByteArray overwritePreset(const QString& preset);
QByteArray clearPreset(const QString& preset);
QByteArray callPreset(const QString& preset);
QByteArray setWatchGuard(const QString& guard);

QByteArray addOrbit(int orbitId, int orbitType, int presetId, int seconds);
QByteArray clearOrbit(int orbitId, int orbitType, int presetIndex);
QByteArray autoOrbit(int orbitId, int orbitType);
QByteArray stopOrbit();
QByteArray setLocus(int locusId, int locusType);
QByteArray recordLocus(int locusId);
QByteArray stopRecordLocus(int locusId);
QByteArray startLocus(int locusId);
QByteArray stopLocus();
QByteArray setLocateCfg(int status, int time);

}  // namespace ptztext

// Reading of the device's PTZ answers.
namespace ptzanswer {

// Result: "<NAME Result="N"/>", a camera's word on one command (a refused
// change or list request).
enum class Kind { Locate, Locus, Orbit, PresetList, Result };
Kind kindOf(const QByteArray& text);

// Whether an answer can be read at all: UTF-8 and, when it is XML, well
// formed as a row of top-level elements. A damaged answer changes nothing.
bool readable(const QByteArray& text);
// "<NAME Result="N"/>": true with the command's name and result.
bool parseResult(const QByteArray& text, QString* command, int* result);
// The track a GetLocusList answer says is being recorded (0 none); -1 when
// the answer does not say.
int parseLocusRecording(const QByteArray& text);

// The locate answer, parsed unwrapped; zeros when it is no GetLocateCfg root.
PTZLOCATE_INFO parseLocate(const QByteArray& text, bool* ok = nullptr);
// line_max of the last GetLocusList element (several top-level elements).
int parseLocusLineMax(const QByteArray& text);
PTZCRUISE_INFO parseOrbit(const QByteArray& text);

// The preset list: 0 taken (out replaced); -2 no "^"; -3 no line feed; -4
// not whole: its count is no number, negative, or more than the entries it
// holds (out untouched in these). *guard is set when the text holds a well-formed
// "<guard>N</guard>" (hasGuard true), even when the list is rejected.
int parsePresetList(const QByteArray& text, VEC_PTZPRESET& out, bool* hasGuard, int* guard);
// An answer to a preset list request, whole or not.
bool namesPresetList(const QByteArray& text);
// A preset list answer that cannot be taken: not whole (parsePresetList -4),
// or a GetPresetList answer without its list (a guard alone is no list answer).
bool presetListUnread(const QByteArray& text);
// A preset list answer as its readers take it (the panel, the page's list
// and a change waiting for the list read back each read it through this one
// reader): parsePresetList's result, list and guard, and presetListUnread's
// verdict.
struct PresetListRead {
  int rc = -3;
  VEC_PTZPRESET list;  // the list taken (rc 0), else empty
  bool hasGuard = false;
  int guard = 0;
  bool unread = false;
  // The list holds an entry whose text is value (false unless taken).
  bool holds(const QString& value) const;
};
PresetListRead readPresetList(const QByteArray& text);

}  // namespace ptzanswer

// One point of a cruise route (normal or tracking).
struct PTZCRUISE_POINT {
  int32_t orbit_id = 0;   // 1-based route number within its kind
  int32_t preset_id = 0;  // the preset visited
  int32_t time = 0;       // stay time in seconds
};
using VEC_PTZCRUISE_POINT = QVector<PTZCRUISE_POINT>;

// The track (locus) summary and one line item of its line data.
struct PTZLOCUS_INFO {
  int32_t line_max = 0;
};
struct PTZLOCUS_POINT {
  int32_t locus_id = 0;
  int32_t locus_flags = 0;  // bit 0: humanoid tracking may be chosen
  int32_t locus_type = 0;   // 1, or 2 with humanoid tracking on
};
using VEC_PTZLOCUS_POINT = QVector<PTZLOCUS_POINT>;

namespace ptzanswer {
// Route points. The data elements carry one attribute per route, "line_<i>"
// (i from 0); its value lists the route's points separated by ';', each point
// "preset,time" (orbit id i + 1) or "orbit,preset,time". Unreadable numbers
// give 0. For tracks each item of line_data is "id,flags,type"; items that are
// not exactly three numbers give no entry.
void parseOrbitPoints(const QByteArray& text, VEC_PTZCRUISE_POINT* normal, VEC_PTZCRUISE_POINT* track);
// Whether a GetOrbitList answer is whole: one that counts routes carries
// their points (an answer cut after its summary would list none of the
// points the camera holds).
bool orbitListWhole(const QByteArray& text);
// The same for a GetLocusList answer: one that counts tracks carries its line_data.
bool locusListWhole(const QByteArray& text);
VEC_PTZLOCUS_POINT parseLocusPoints(const QByteArray& text);
}  // namespace ptzanswer
