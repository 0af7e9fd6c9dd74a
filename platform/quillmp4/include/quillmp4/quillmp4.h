// The process-wide MP4 writer functions of the record export tool: at most one
// file is open at a time and the three calls act on it. They wrap one
// quillmp4::Mp4Writer (see mp4_writer.h for the file format and time rules)
// and are safe to call from several threads (a close during a write waits).
#ifndef QUILLMP4_QUILLMP4_H
#define QUILLMP4_QUILLMP4_H

#include "vidaplay/stream_headers.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens path (UTF-8) for writing. The video header gives the codec name
 * ("H264"/"H265"); its size fields are ignored (the SPS holds the real size),
 * its codec data is used only when codecDataLength is between 1 and 256. The
 * audio header gives codec, sample rate and channels; an empty codec name
 * means no audio track. A file still open is finished first.
 * Returns 0, or a negative value on failure (-1 bad arguments, -2 the file
 * exists or cannot be created). */
int Mp4WriterCreate(const char *path, VideoMediaHeader video, AudioMediaHeader audio);

/* Writes one frame. Returns 1 when the frame was written or deliberately
 * skipped (video before the first key frame, audio before the first video
 * frame); 0 on a bad frame (the file goes on without it); -1 when no file is
 * open or the file could not be written (a full disk, an I/O error: the file
 * takes no more frames, and the close cuts it back to its last whole
 * fragment and returns -1). */
int Mp4WriterWriteFrame(const unsigned char *data, int length, int isVideo, long long timestampMs,
                        int isKeyFrame);

/* Finishes the open file; does nothing without one. Returns 0, or -1 when
 * finishing failed. */
int Mp4WriterClose(void);

#ifdef __cplusplus
}

#include "quillmp4/mp4_writer.h"

/* Writes one video frame made ready by quillmp4::Mp4Writer::prepareVideo on
 * the caller's thread; the results are Mp4WriterWriteFrame's for the same
 * frame. The writer takes frame->data and leaves a buffer for the next frame
 * in its place. */
int Mp4WriterWritePreparedVideo(quillmp4::PreparedVideo *frame, long long timestampMs, int isKeyFrame);
#endif

#endif
