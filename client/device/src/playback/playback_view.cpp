#include "device/playback/playback_view.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace {

// The views that take frames. Decoder threads hold the lock shared while
// they draw; retiring a view takes it exclusively.
struct LiveViews {
  std::shared_mutex mutex;
  std::unordered_set<const PlaybackView *> views;
};

LiveViews &liveViews() {
  static LiveViews *views = new LiveViews;  // used until the process ends
  return *views;
}

}  // namespace

PlaybackView::PlaybackView() {
  LiveViews &l = liveViews();
  std::unique_lock<std::shared_mutex> lock(l.mutex);
  l.views.insert(this);
}

PlaybackView::~PlaybackView() { retireView(); }

void PlaybackView::retireView() {
  LiveViews &l = liveViews();
  std::unique_lock<std::shared_mutex> lock(l.mutex);
  l.views.erase(this);
}

int PlaybackView::deliverFrame(PlaybackView *view, YuvFrameInfo *frame, int yuvStyle) {
  if (!view) return -1;
  LiveViews &l = liveViews();
  std::shared_lock<std::shared_mutex> lock(l.mutex);
  if (!l.views.count(view)) return -1;
  return view->displayFrame(frame, yuvStyle);
}
