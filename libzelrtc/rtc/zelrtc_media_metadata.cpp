#include "zelrtc_media_metadata.h"

#include <cstdio>
#include <cstring>

#include "dbg.h"
#include "zelrtc_peer_limits.h"

namespace zelrtc {

cJSON* MediaMetadata::MediaMetadataToJson(const ZELRTC_MediaMetadata* r, cJSON* array) {
  if (!r) return array;
  if (!array) array = cJSON_CreateArray();
  if (!array) return nullptr;
  cJSON* o = cJSON_CreateObject();
  cJSON* a = cJSON_CreateObject();
  cJSON* v = cJSON_CreateObject();
  if (!o || !a || !v) {
    cJSON_Delete(o);
    cJSON_Delete(a);
    cJSON_Delete(v);
    dbg_printf(DBG_LV_ERROR, "MediaMetadata: Failed to cJSON_CreateObject for MediaMetadataToJson");
    return nullptr;
  }
  char id[37] = {0};
  memcpy(id, r->streamId, 36);
  id[35] = 0;
  cJSON_AddNumberToObject(o, "ssrc", double(r->ssrc));
  cJSON_AddNumberToObject(o, "direction", r->direction);
  cJSON_AddStringToObject(o, "streamId", id);
  cJSON_AddNumberToObject(o, "streamChannel", r->streamChannel);
  cJSON_AddNumberToObject(o, "streamType", r->streamType);
  cJSON_AddNumberToObject(a, "codec", r->audioCodec);
  cJSON_AddNumberToObject(a, "bitrate", r->audioBitrate);
  cJSON_AddNumberToObject(a, "pt", r->audioPt);
  cJSON_AddNumberToObject(a, "freq", double(r->audioFreq));
  cJSON_AddNumberToObject(a, "channels", r->audioChannels);
  cJSON_AddNumberToObject(a, "enable", r->audioEnable);
  cJSON_AddItemToObject(o, "audio", a);
  cJSON_AddNumberToObject(v, "codec", r->videoCodec);
  cJSON_AddNumberToObject(v, "bitrate", r->videoBitrate);
  cJSON_AddNumberToObject(v, "pt", r->videoPt);
  cJSON_AddNumberToObject(v, "enable", r->videoEnable);
  cJSON_AddItemToObject(o, "video", v);
  cJSON_AddItemToArray(array, o);
  return array;
}

namespace {
const cJSON* num(const cJSON* o, const char* key) {
  const cJSON* it = cJSON_GetObjectItemCaseSensitive(o, key);
  return cJSON_IsNumber(it) ? it : nullptr;
}
// Unsigned 32-bit values (SSRC, frequency) beyond INT_MAX are read as doubles.
uint32_t as_u32(const cJSON* it) {
  const double d = it->valuedouble;
  if (d <= 0) return 0;
  if (d >= 4294967295.0) return 0xffffffffu;
  return uint32_t(d);
}
}  // namespace

int MediaMetadata::JsonToMediaMetadata(const cJSON* o, ZELRTC_MediaMetadata* r) {
  const cJSON* a = cJSON_GetObjectItemCaseSensitive(o, "audio");
  const cJSON* v = cJSON_GetObjectItemCaseSensitive(o, "video");
  const cJSON* id = cJSON_GetObjectItemCaseSensitive(o, "streamId");
  const cJSON *ssrc = num(o, "ssrc"), *dir = num(o, "direction"), *ch = num(o, "streamChannel"),
              *st = num(o, "streamType");
  if (!r || !cJSON_IsObject(a) || !cJSON_IsObject(v) || !cJSON_IsString(id) || !ssrc || !dir ||
      !ch || !st) {
    dbg_printf(DBG_LV_ERROR, "MediaMetadata: Incorrect media metadata");
    return -1;
  }
  const cJSON *ac = num(a, "codec"), *ab = num(a, "bitrate"), *ap = num(a, "pt"),
              *af = num(a, "freq"), *an = num(a, "channels"), *ae = num(a, "enable");
  const cJSON *vc = num(v, "codec"), *vb = num(v, "bitrate"), *vp = num(v, "pt"),
              *ve = num(v, "enable");
  if (!ac || !ab || !ap || !af || !an || !ae || !vc || !vb || !vp || !ve) {
    dbg_printf(DBG_LV_ERROR, "MediaMetadata: Incorrect media metadata");
    return -1;
  }
  memset(r, 0, sizeof *r);
  r->ssrc = as_u32(ssrc);
  r->direction = uint8_t(dir->valueint);
  strncpy(r->streamId, id->valuestring ? id->valuestring : "", 35);
  r->streamChannel = int8_t(ch->valueint);
  r->streamType = uint8_t(st->valueint);
  r->audioCodec = ac->valueint;
  r->audioBitrate = ab->valueint;
  r->audioPt = uint8_t(ap->valueint);
  r->audioFreq = as_u32(af);
  r->audioChannels = uint8_t(an->valueint);
  r->audioEnable = int8_t(ae->valueint);
  r->videoCodec = vc->valueint;
  r->videoBitrate = vb->valueint;
  r->videoPt = uint8_t(vp->valueint);
  r->videoEnable = int8_t(ve->valueint);
  return 0;
}

ZELRTC_MediaMetadata* MediaMetadata::JsonToMediaMetadataArray(const cJSON* object, int& count) {
  const cJSON* meta = cJSON_GetObjectItemCaseSensitive(object, "meta");
  if (!cJSON_IsArray(meta) || !meta->child) return nullptr;
  // One walk of the array (an indexed read per entry would walk it again
  // each time); the entries beyond the first ones are not read.
  ZELRTC_MediaMetadata* out = new ZELRTC_MediaMetadata[limits::kMaxMetadataEntries];
  count = 0;
  size_t read = 0;
  const cJSON* e = nullptr;
  cJSON_ArrayForEach(e, meta) {
    if (++read > limits::kMaxMetadataEntries) break;
    if (JsonToMediaMetadata(e, &out[count]) == 0) ++count;
  }
  return out;
}

std::string MediaMetadata::MediaMetadataToString(const ZELRTC_MediaMetadata* r) {
  if (!r) return std::string();
  // The stream id is the host's text: escape what would end the JSON string.
  char id[36 * 6 + 1] = {0};
  size_t n = 0;
  for (size_t i = 0; i < 35 && r->streamId[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(r->streamId[i]);
    if (c == '"' || c == '\\') {
      id[n++] = '\\';
      id[n++] = char(c);
    } else if (c < 0x20) {
      n += size_t(snprintf(id + n, 7, "\\u%04x", c));
    } else {
      id[n++] = char(c);
    }
  }
  char buf[1024];
  snprintf(buf, sizeof buf,
           "{\"audio\":{\"codec\":%d,\"bitrate\":%d,\"freq\":%u,\"channels\":%u,\"pt\":%d,"
           "\"enable\":%d},\"video\":{\"codec\":%d,\"bitrate\":%d,\"pt\":%d,\"enable\":%d},"
           "\"ssrc\":%u,\"direction\":%d,\"streamId\":\"%s\",\"streamChannel\":%d,"
           "\"streamType\":%d}",
           int(r->audioCodec), int(r->audioBitrate), unsigned(r->audioFreq),
           unsigned(r->audioChannels), int(r->audioPt), int(r->audioEnable), int(r->videoCodec),
           int(r->videoBitrate), int(r->videoPt), int(r->videoEnable), unsigned(r->ssrc),
           int(r->direction), id, int(r->streamChannel), int(r->streamType));
  return buf;
}

std::string MediaMetadata::MediaMetadataToString(const ZELRTC_MediaMetadata* r, int count) {
  std::string out = "{\"meta\":[";
  for (int i = 0; r && i < count; ++i) {
    if (i) out += ",";
    out += MediaMetadataToString(&r[i]);
  }
  out += "]}";
  return out;
}

}  // namespace zelrtc
