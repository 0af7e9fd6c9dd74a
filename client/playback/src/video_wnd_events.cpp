// The views an operation of the device playback page acts on, the seek watch
// after a time line choice, and the surface update's reading of the views.
#include <algorithm>

#include "playback/video_wnd.h"

namespace viewevents {

ViewDevices surfaceTargets(bool synchronous, const ViewDevices &views, int curIndex, const PlayerDevicePtr &cur) {
  if (synchronous) return views;
  ViewDevices one;
  one[curIndex] = cur;
  return one;
}

ViewDevices selectionTargets(bool synchronous, const ViewDevices &views, int curIndex, const PlayerDevicePtr &cur) {
  ViewDevices out;
  if (synchronous) out = views;
  if (curIndex >= 0 && curIndex <= 3 && out.find(curIndex) == out.end()) out[curIndex] = cur;
  return out;
}

SeekCheck checkSeekProgress(SeekWatch &watch, qint64 playTime, int speed, quint32 now) {
  SeekCheck r;
  if (!watch.active()) return r;
  const qint64 distance = playTime > watch.target ? playTime - watch.target : watch.target - playTime;
  if (distance < 5000) {
    watch.clear();
    return r;
  }
  r.pending = true;
  const quint32 elapsed = now - watch.tick;  // wraps like the tick count
  if (elapsed <= 5000) return r;
  ++watch.attempts;
  if (watch.attempts >= 5) {
    watch.clear();
    r.pending = false;
    return r;
  }
  qint64 advance = elapsed;
  if (speed < 0)
    advance = elapsed / static_cast<qint64>(-speed);
  else if (speed > 0)
    advance = static_cast<qint64>(elapsed) * speed;
  watch.tick = now ? now : 1;
  watch.target += advance;
  r.reseek = true;
  r.target = watch.target;
  return r;
}

SurfaceResult surfaceUpdate(const std::vector<SurfaceSample> &samples, bool synchronous, bool seekPending) {
  SurfaceResult r;
  std::vector<SurfaceSample> sorted = samples;
  std::sort(sorted.begin(), sorted.end(),
            [](const SurfaceSample &a, const SurfaceSample &b) { return a.viewIndex < b.viewIndex; });
  bool first = true;
  for (const SurfaceSample &s : sorted) {
    if (!s.frameShown) continue;
    if (s.current) r.current = s.playTime;
    ++r.shown;
    if (s.recording) ++r.recording;
    if (first || s.playTime < r.earliest) r.earliest = s.playTime;
    first = false;
  }
  // In synchronous replay, once one view records every showing view records.
  if (r.shown > 0 && !seekPending && synchronous && r.recording > 0 && r.recording < r.shown)
    for (const SurfaceSample &s : sorted)
      if (s.frameShown && !s.recording) r.startRecording.push_back(s.viewIndex);
  return r;
}

}  // namespace viewevents
