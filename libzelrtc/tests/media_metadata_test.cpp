// The 68-byte media metadata record: layout, JSON object, array and text forms.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "zelrtc_media_metadata.h"

using zelrtc::MediaMetadata;

namespace {

// Builds one fully filled record and sends it through the JSON writers and readers, checking exact
// text, exact bytes and what happens to damaged input. The writer appends a record's object to a
// cJSON array, and the readers turn such objects back into records, singly or as an allocated
// array. Tests start from this sample and change a field or a key, then free the cJSON tree
// through its root.
ZELRTC_MediaMetadata Sample() {
  ZELRTC_MediaMetadata m;
  // Clears the bytes after the stream id's terminator too; the round trip compares whole records
  // with memcmp.
  memset(&m, 0, sizeof m);
  m.audioCodec = 3;
  m.audioBitrate = 64;
  m.audioFreq = 48000;
  m.audioChannels = 2;
  m.audioPt = 97;
  m.audioEnable = 1;
  m.videoCodec = 2;
  m.videoBitrate = 4000;
  m.videoPt = 98;
  m.videoEnable = 1;
  m.ssrc = 123456;
  m.direction = 1;
  strcpy(m.streamId, "camera-1");
  // The same byte value in two fields shows their signedness: this one is written to JSON as -1,
  // streamType as 255.
  m.streamChannel = int8_t(0xff);
  m.streamType = 0xff;
  return m;
}

}  // namespace

TEST(MediaMetadata, Layout) {
  EXPECT_EQ(sizeof(ZELRTC_MediaMetadata), 68u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, audioFreq), 8u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, audioEnable), 14u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, videoCodec), 15u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, videoBitrate), 19u);
  // Offset 25 is not a multiple of four, so the record must be packed; default alignment would
  // move this field and those after it.
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, ssrc), 25u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, direction), 29u);
  // The id runs from offset 30 to 66: 36 bytes, or 35 characters and the terminator.
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, streamId), 30u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, streamChannel), 66u);
  EXPECT_EQ(offsetof(ZELRTC_MediaMetadata, streamType), 67u);
}

TEST(MediaMetadata, ObjectRoundTripAndKeyOrder) {
  const ZELRTC_MediaMetadata m = Sample();
  // A null array makes the writer create one. The caller owns it, and the object taken from it
  // below is only borrowed.
  cJSON* array = MediaMetadata::MediaMetadataToJson(&m, nullptr);
  ASSERT_TRUE(cJSON_IsArray(array));
  const cJSON* o = cJSON_GetArrayItem(array, 0);
  char* text = cJSON_PrintUnformatted(o);
  EXPECT_STREQ(text,
               "{\"ssrc\":123456,\"direction\":1,\"streamId\":\"camera-1\",\"streamChannel\":-1,"
               "\"streamType\":255,\"audio\":{\"codec\":3,\"bitrate\":64,\"pt\":97,\"freq\":48000,"
               "\"channels\":2,\"enable\":1},\"video\":{\"codec\":2,\"bitrate\":4000,\"pt\":98,"
               "\"enable\":1}}");
  cJSON_free(text);
  ZELRTC_MediaMetadata back;
  // Fills the target with a pattern, so any byte the reader leaves unwritten, such as the tail of
  // the stream id, fails the memcmp.
  memset(&back, 0x5a, sizeof back);
  ASSERT_EQ(MediaMetadata::JsonToMediaMetadata(o, &back), 0);
  EXPECT_EQ(memcmp(&back, &m, sizeof m), 0);
  cJSON_Delete(array);
}

TEST(MediaMetadata, LargeSsrcAndLongStreamId) {
  ZELRTC_MediaMetadata m = Sample();
  // This is above 2147483647, where cJSON's valueint saturates, so the reader has to take the
  // number from the double.
  m.ssrc = 0xfedcba98u;  // random SSRCs use all 32 bits
  cJSON* array = MediaMetadata::MediaMetadataToJson(&m, nullptr);
  cJSON* o = cJSON_GetArrayItem(array, 0);
  // The new id has 40 characters; the reader still succeeds and keeps the first 35. The old string
  // is freed by the replacement.
  cJSON_ReplaceItemInObject(o, "streamId",
                            cJSON_CreateString("0123456789012345678901234567890123456789"));
  ZELRTC_MediaMetadata back;
  ASSERT_EQ(MediaMetadata::JsonToMediaMetadata(o, &back), 0);
  EXPECT_EQ(uint32_t(back.ssrc), 0xfedcba98u);
  EXPECT_STREQ(back.streamId, "01234567890123456789012345678901234");
  cJSON_Delete(array);
}

// A record is read whole or not at all: one missing key, at the top or inside audio or video,
// gives -1.
TEST(MediaMetadata, MissingKeysAreRefused) {
  const ZELRTC_MediaMetadata m = Sample();
  for (const char* path : {"video", "audio", "ssrc", "streamType", "audio.freq", "video.pt"}) {
    SCOPED_TRACE(path);
    cJSON* array = MediaMetadata::MediaMetadataToJson(&m, nullptr);
    cJSON* o = cJSON_GetArrayItem(array, 0);
    // A dotted path names a nested key: "audio.freq" deletes "freq" from the "audio" object.
    const char* dot = strchr(path, '.');
    if (dot)
      cJSON_DeleteItemFromObject(cJSON_GetObjectItem(o, std::string(path, dot).c_str()), dot + 1);
    else
      cJSON_DeleteItemFromObject(o, path);
    ZELRTC_MediaMetadata back = Sample();
    // Differs from the sample's 123456, so a reader that stored the ssrc before finding a later
    // key missing would be caught.
    back.ssrc = 42;
    EXPECT_EQ(MediaMetadata::JsonToMediaMetadata(o, &back), -1);
    EXPECT_EQ(uint32_t(back.ssrc), 42u);  // untouched
    cJSON_Delete(array);
  }
}

TEST(MediaMetadata, ArrayReader) {
  ZELRTC_MediaMetadata m[3] = {Sample(), Sample(), Sample()};
  strcpy(m[0].streamId, "a");
  strcpy(m[1].streamId, "b");
  strcpy(m[2].streamId, "c");
  cJSON* array = nullptr;
  for (const ZELRTC_MediaMetadata& r : m) array = MediaMetadata::MediaMetadataToJson(&r, array);
  // Spoils the middle record. The reader skips it and closes the gap, so "c" lands at index 1 and
  // the count is 2.
  cJSON_DeleteItemFromObject(cJSON_GetArrayItem(array, 1), "ssrc");
  cJSON* doc = cJSON_CreateObject();
  // The document now owns the array, so deleting the document frees both.
  cJSON_AddItemToObject(doc, "meta", array);
  int count = -1;
  ZELRTC_MediaMetadata* out = MediaMetadata::JsonToMediaMetadataArray(doc, count);
  ASSERT_TRUE(out);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(out[0].streamId, "a");
  EXPECT_STREQ(out[1].streamId, "c");
  delete[] out;
  cJSON_Delete(doc);
  for (const char* text : {"{\"meta\":[]}", "{\"meta\":{}}", "{}"}) {
    cJSON* d = cJSON_Parse(text);
    // With no record to return, the result is null and the count keeps its old value of 7.
    int c = 7;
    EXPECT_EQ(MediaMetadata::JsonToMediaMetadataArray(d, c), nullptr) << text;
    EXPECT_EQ(c, 7);
    cJSON_Delete(d);
  }
}

TEST(MediaMetadata, TextForms) {
  ZELRTC_MediaMetadata m = Sample();
  const std::string one = MediaMetadata::MediaMetadataToString(&m);
  // The key order differs from the object form: audio and video come first, and freq stands before
  // pt.
  EXPECT_EQ(one,
            "{\"audio\":{\"codec\":3,\"bitrate\":64,\"freq\":48000,\"channels\":2,\"pt\":97,"
            "\"enable\":1},\"video\":{\"codec\":2,\"bitrate\":4000,\"pt\":98,\"enable\":1},"
            "\"ssrc\":123456,\"direction\":1,\"streamId\":\"camera-1\",\"streamChannel\":-1,"
            "\"streamType\":255}");
  ZELRTC_MediaMetadata two[2] = {m, m};
  EXPECT_EQ(MediaMetadata::MediaMetadataToString(two, 2), "{\"meta\":[" + one + "," + one + "]}");
  EXPECT_EQ(MediaMetadata::MediaMetadataToString(two, 0), "{\"meta\":[]}");
  // The quote must be escaped in the text, or the parse below would fail.
  strcpy(m.streamId, "a\"b");
  cJSON* parsed = cJSON_Parse(MediaMetadata::MediaMetadataToString(&m).c_str());
  ASSERT_TRUE(parsed);
  ZELRTC_MediaMetadata back;
  ASSERT_EQ(MediaMetadata::JsonToMediaMetadata(parsed, &back), 0);
  EXPECT_STREQ(back.streamId, "a\"b");
  cJSON_Delete(parsed);
}
