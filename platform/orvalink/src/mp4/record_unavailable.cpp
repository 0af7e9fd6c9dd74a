// Built only while the MP4 library (platform_quillmp4) is missing from the
// tree: recording and local record files then fail with a clear error.
#include "core.h"
#include "recorder.h"

namespace orvalink {

std::shared_ptr<StreamRecorder> createMp4Recorder(const std::string &, const OL_MEDIA_HEADER *, int,
                                                  std::string &error) {
    error = "MP4 support is not built in";
    return nullptr;
}

void recordFilesShutdown() {}

}  // namespace orvalink

extern "C" {
int OL_Loc_OpenRecordFile(const char *, OL_STREAM_VIDEO_DESC *, OL_STREAM_AUDIO_DESC *) { return 0; }
int OL_Loc_ReadRecordFrame(int, int *, unsigned char **, int *, int64_t *, int64_t *, int *) { return OL_ERR_ARG; }
int OL_Loc_SeekRecordFile(int, int) { return OL_ERR_ARG; }
int OL_Loc_FileNextKeyFrame(int) { return OL_ERR_ARG; }
int OL_Loc_ResetRecordFile(int) { return OL_ERR_ARG; }
int OL_Loc_CloseRecordFile(int) { return OL_ERR_ARG; }
int OL_Loc_SearchHelper(const char *) { return OL_ERR_IO; }
}
