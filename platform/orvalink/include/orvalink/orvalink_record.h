/*
 * Orvalink record writer: the stream writer the local recording engine drives.
 *
 * OL_Loc_StartRecordStream opens a writer for one live stream. It cuts the
 * stream into MP4 files (quillmp4: fragmented, so a file cut off by a crash
 * still plays to its last complete fragment) of the given length inside the
 * given folder:
 *  - a file is opened at a video key frame: the first one after the start,
 *    then the first one after the file has run for its length;
 *  - before opening a file the writer asks the program for its base name
 *    through the callback (a buffer of OL_RECORD_NAME_SIZE bytes, empty on
 *    entry) and adds ".mp4". A callback result of -1 refuses the file; an
 *    empty or unusable name (anything but letters, digits, '-' and '_') makes
 *    the writer name the file itself ("HHmmss-vv-S" by the record clock);
 *  - the file length is measured by the record clock (OL_Loc_SetRecordClock,
 *    default the system clock), never by the frames' own time stamps.
 * OL_Loc_InputRecordStream returns 0 when the frame was taken (also a frame
 * deliberately skipped: video before the first key frame, audio before the
 * first video or without an audio track), non-zero when it was refused (no
 * writer, a key frame whose file could not be opened, a write error). A
 * write error (a full disk) ends the recording at once: the file is cut back
 * to its last whole fragment, so it plays to its end, and every later frame
 * is refused with OL_ERR_IO. A time stamp that is not a number is refused
 * (OL_ERR_ARG); a jump of the stream's clock continues the file (see
 * quillmp4/mp4_writer.h).
 * OL_Loc_StopRecordStream finishes the open file (flushed and synced) and
 * frees the handle; it waits at most a few seconds for a write running on
 * another thread, which then finishes the file itself. Handles come from the layer's one counter (> 0); each
 * call is safe from any thread.
 */
#ifndef ORVALINK_ORVALINK_RECORD_H
#define ORVALINK_ORVALINK_RECORD_H

#include <stdint.h>

#include "orvalink/orvalink.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OL_RECORD_NAME_SIZE 64

/* (reserved, name buffer, reserved, user) -> 0, or -1 to refuse the file. */
typedef int (*OL_RecordFileNameCallBack)(int a, char *name, int b, void *user);
/* Milliseconds since the epoch of the local time the writer measures files by. */
typedef int64_t (*OL_RecordClock)(void *user);

/* header: the stream's 1360-byte media header (copied; audioPresent 0 makes a
 * file without sound); folder: UTF-8, created when missing; fileSeconds > 0;
 * reserved: -1; stream: 0 main, 1 sub (used in a name the writer makes).
 * Returns the handle, 0 on bad arguments or an unusable video description. */
int OL_Loc_StartRecordStream(const OL_MEDIA_HEADER *header, const char *folder, int fileSeconds, int reserved,
                             int stream, OL_RecordFileNameCallBack cb, void *user);
/* The same into the folder of folderFd (a descriptor the caller reached the
 * folder by; the writer keeps a copy of its own): every file is made in that
 * very folder by its name (new, never through a link), and the folder is
 * never made again; folder (UTF-8) names the files in paths and logs. */
int OL_Loc_StartRecordStreamAt(const OL_MEDIA_HEADER *header, int folderFd, const char *folder, int fileSeconds,
                               int stream, OL_RecordFileNameCallBack cb, void *user);
/* isVideo 1 video, 0 audio; frameKind non-zero for a video key frame;
 * timeStamp in ms (the stream's own clock). */
int OL_Loc_InputRecordStream(int handle, const void *data, int length, int isVideo, int frameKind,
                             double timeStamp);
/* 0 finished; OL_ERR_ARG for an unknown handle; OL_ERR_IO when the file could not be finished. */
int OL_Loc_StopRecordStream(int handle);
/* Path of the file the writer writes now ("" when none); 0 or OL_ERR_ARG. */
int OL_Loc_GetRecordStreamFile(int handle, char *path, int size);
/* Replaces the record clock of every writer (null restores the system clock). */
int OL_Loc_SetRecordClock(OL_RecordClock clock, void *user);

#ifdef __cplusplus
}
#endif

#endif
