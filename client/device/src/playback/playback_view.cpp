/*
 * Passes a frame to a view as a picture in the caller's format; a null view gives -1.
 */
#include "device/playback/playback_view.h"

PlaybackView::~PlaybackView() { retireView(); }

int PlaybackView::deliverFrame(PlaybackView *view, YuvFrameInfo *frame, int yuvStyle) {
  if (!view) return -1;
  VideoPicture picture = VideoPicture::of(frame);
  picture.format = yuvStyle;
  return VideoSink::deliver(view, picture);
}
