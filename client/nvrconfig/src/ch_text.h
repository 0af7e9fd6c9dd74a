#pragma once
// The texts the channel management exchanges with an NVR: the channel
// command (3804), the channel deletion (3811), the camera address changes
// (3809 single, 3810 batch), and the readers of the NVR's answers (channel
// list 3803, camera search 3801, address change answers).
//
// Every command text is written one attribute per line, each line ending in
// a line feed alone (the single address change leaves the last line without
// one). Values are XML-escaped, so a typed quote, ampersand or angle bracket
// never changes the command's structure. A command never grows past
// kChannelTextLimit bytes: a batch whose elements do not fit is split into
// several commands of whole elements (an element alone larger than the
// limit cannot be sent and is left out).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

#include "nvrconfig/ch_records.h"

namespace chtext {

constexpr int kChannelTextLimit = 14400;

// "ZEL", "ONVIF" or "RTSP" for the channel command; 0 and other values give "ZEL".
QByteArray channelProtocolText(int protocol);
// The protocol code of a channel-list text: exact "ZEL" 0, "ONVIF" 1, "RTSP" 2, anything else -1.
int protocolCode(const QString& text);

QByteArray xmlValue(const QByteArray& raw);

// One <ChannelInfo .../> element of the channel command (3804).
QByteArray channelInfoElement(const ChannelDevInfo& r);
// The channel command texts for count records, split at whole elements. A
// count of 0 or less gives one empty text (sent all the same).
QList<QByteArray> channelInfoTexts(const ChannelDevInfo* records, int count, int limit = kChannelTextLimit);

// The deletion command texts (3811), rows counted from 0.
QList<QByteArray> deleteChannelTexts(const int* rows, int count, int limit = kChannelTextLimit);

struct ModifyIPFields {
  QByteArray protocol;  // "ZEL" or "ONVIF"
  QByteArray oldAddress, newAddress, username, password, serial, mac, netmask, gateway, dns1, dns2;
  int ctrlPort = 0;
};
// The single address change (3809): "<REQUEST_PARAM " ... "/>" without a final line feed.
QByteArray modifyIPText(const ModifyIPFields& f);
// The batch address change (3810) texts, split at whole elements.
QList<QByteArray> batchModifyIPTexts(const ChannelModifyIPInfo* changes, int count,
                                     int limit = kChannelTextLimit);
// A copy of a command text with every Password value replaced by "******".
QByteArray maskPasswords(const QByteArray& text);

// One ChannelInfo element of the channel list answer.
struct ChannelListEntry {
  int channelId = 0;      // from 1
  QString ipAddr;         // IpAddr, or for RTSP without one, RtspDomain
  QString protocolText;   // as received
  int protocol = 0;       // code; an unknown text counts as the maker's own (0)
  QByteArray nameBytes;   // ChannnelName decoded from hexadecimal, at most 254 bytes
  int status = 0;
  QString username, password, rtspDomain, rtspMainResPath, rtspSubResPath;
  int ctrlPort = 0, rtspMainResPort = 0, rtspSubResPort = 0;
};
// Every ChannelInfo child of the answer wrapped in MESSAGE_BODY (raw "&"
// taken as text); a syntax error ends the list, the elements before it stay.
QVector<ChannelListEntry> parseChannelList(const QString& answer);
// The state text of a channel's Status (untranslated source text).
const char* channelStateText(int status);

// One camera search answer: -1 not an IPCINFO document, 0 no Protocol
// attribute (ignored), 1 filled.
int parseSearchAnswer(const char* xml, SearchDevInfo* out);

struct ModifyAnswer {
  QByteArray isChangIP, oldAddress, newAddress, netmask, gateway;
};
// A single answer (3809): false when the text is not a REQUEST_PARAM document.
bool parseModifyAnswer(const char* xml, ModifyAnswer* out);
// Every REQUEST_PARAM element of a batch answer (3810), in order.
QVector<ModifyAnswer> parseBatchModifyAnswer(const char* xml);

// True when an answer element says the NVR changed the camera's address to
// an address (mask and gateway of a plausible length).
bool isConfirmedChange(const ModifyAnswer& a);
// The cameras (their current addresses) an address change request (3809 or
// 3810) asks the NVR to re-address, in order.
QStringList changedCameras(const QByteArray& request);
// The cameras (current addresses) whose change an answer to 3809 or 3810
// confirms: its REQUEST_PARAM elements with IsChangIP "1" and an address as
// the new one.
QStringList confirmedChanges(const QByteArray& answer);

// The dotted-quad pattern of the address fields (leading zeros allowed).
const QString& ipv4Pattern();
bool isIPv4Address(const QString& text);
// The pattern that keeps U+04BB..U+FFFD out of user names and passwords.
const QString& loginTextPattern();
// inet_addr's reading of a dotted text in host order (one to four parts,
// octal and hexadecimal parts); 0xFFFFFFFF for text it cannot read.
uint32_t inetAddr(const QString& text);
// The sort value of an address text: inet_addr's value, 4294967295 when rejected.
uint64_t addressSortValue(const QString& text);

}  // namespace chtext
