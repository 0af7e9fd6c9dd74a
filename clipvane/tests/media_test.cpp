// The picture area's buffers, the audio output without a device, the preview's
// pacing and the media watcher.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "audio_player.h"
#include "cv_test_util.h"
#include "media_watcher.h"
#include "vidaplay/vidaplay.h"
#include "video_widget_rgb.h"
#include "video_wnd.h"

namespace {

// The tests feed hand-built frames, events and mount tables to the classes directly, so neither a
// camera nor a real volume is needed. Picture owns the plane bytes and points its frame info into
// them, so it has to live as long as that info is used. The widget tests read the renderer's
// buffers to see what was kept, and let the event loop run where something is to be shown. The
// audio tests share one player instance for the whole process, so each sets the format or identity
// it relies on.
struct Picture {
  std::vector<uint8_t> y, u, v;
  YuvFrameInfo info{};
  // The pitches p0 to p2 are bytes per line and may differ from the width w. With threePlane
  // false, p1 is the pitch of the one interleaved chroma plane, and the third plane is passed as
  // null with pitch 0.
  Picture(int w, int h, int p0, int p1, int p2, bool threePlane, int fps = 25) {
    y.assign(size_t(p0) * h, 0);
    u.assign(size_t(p1) * (threePlane ? h / 2 : h / 2), 0);
    v.assign(size_t(std::max(p2, 1)) * h / 2, 0);
    // Luma inside the picture runs from 10 to 16, so it can never be mistaken for the 0xEE padding
    // or for the chroma fills 0x55 and 0x77. A pitch below w simply leaves no padding.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < p0; ++c) y[size_t(r) * p0 + c] = uint8_t(c < w ? 10 + r % 7 : 0xEE);  // padding marked
    for (auto& b : u) b = 0x55;
    for (auto& b : v) b = 0x77;
    info.width = w;
    info.height = h;
    info.frameRate = fps;
    info.mediaKind = VP_MEDIA_VIDEO;
    info.lineSize[0] = p0;
    info.lineSize[1] = p1;
    info.lineSize[2] = threePlane ? p2 : 0;
    info.data[0] = y.data();
    info.data[1] = u.data();
    info.data[2] = threePlane ? v.data() : nullptr;
  }
};

}  // namespace

TEST(PreviewRenderer, ThreePlanePicturesAreStoredYVUWithoutPadding) {
  VideoWidget_RGB w(nullptr);
  Picture packed(1280, 720, 1280, 640, 640, true);
  w.displayFrame(&packed.info, true);
  auto b = w.buffersForTest();
  ASSERT_FALSE(b[0]->isFree);
  // 921600 luma bytes and two chroma planes of 230400 make 1382400. V therefore starts at 921600
  // and U at 1152000.
  EXPECT_EQ(b[0]->data.size(), size_t(1280 * 720 + 640 * 360 * 2));
  EXPECT_EQ(uint8_t(b[0]->data[1280 * 720]), 0x77);  // V first
  EXPECT_EQ(uint8_t(b[0]->data[1280 * 720 + 640 * 360]), 0x55);

  Picture padded(1280, 720, 1312, 672, 672, true);
  w.displayFrame(&padded.info, true);
  b = w.buffersForTest();
  // The first picture has not been shown yet and still holds buffer 0, so this one lands in buffer
  // 1.
  ASSERT_FALSE(b[1]->isFree);
  ASSERT_EQ(b[1]->data.size(), size_t(1280 * 720 + 640 * 360 * 2));
  EXPECT_EQ(b[1]->data.find(char(0xEE)), std::string::npos);  // padding left out
  // The pitch kept is that of the source, while the bytes are packed at 1280 a line. Stepping
  // through data by lineSize would run off the rows.
  EXPECT_EQ(b[1]->lineSize[0], 1312);
}

TEST(PreviewRenderer, BadPicturesAreDroppedAndOnlyTheFirstBufferIsShown) {
  VideoWidget_RGB w(nullptr);
  w.resize(320, 180);
  // A pitch of 600 cannot hold 640 pixels a line. The picture has to be refused before a buffer is
  // taken, which is why all of them must still be free.
  Picture narrow(640, 360, 600, 320, 320, true);  // luma lines shorter than the width
  w.displayFrame(&narrow.info, true);
  for (auto& b : w.buffersForTest()) EXPECT_TRUE(b->isFree);

  Picture nv12(64, 32, 64, 64, 0, false, 30);
  for (int i = 0; i < 3; ++i) w.displayFrame(&nv12.info, false);
  auto b = w.buffersForTest();
  EXPECT_FALSE(b[0]->isFree);
  // 2048 luma bytes plus 16 interleaved chroma lines of 64, 3072 in all.
  EXPECT_EQ(b[0]->data.size(), size_t(64 * 32 + 64 * 16));
  ASSERT_TRUE(waitUntil([&] { return w.timerInterval() == 33; }, 3000));  // 1000 / 30
  ASSERT_TRUE(waitUntil([&] { return w.shownCount() == 1; }, 3000));
  // b was fetched before the wait, yet it shows the change: its entries refer to the widget's own
  // buffers. Showing a picture gives its buffer back.
  EXPECT_TRUE(b[0]->isFree);
  EXPECT_FALSE(w.pixmap(Qt::ReturnByValue).isNull());
  w.displayFrame(&nv12.info, false);  // the first buffer again
  EXPECT_FALSE(w.buffersForTest()[0]->isFree);

  // The buffers are emptied while paused, so the drop below can only come from the pause and not
  // from a lack of free buffers.
  w.setPaused(true);
  w.clearFrames();
  for (auto& x : w.buffersForTest()) EXPECT_TRUE(x->isFree);
  w.displayFrame(&nv12.info, false);  // paused: dropped
  EXPECT_TRUE(w.buffersForTest()[0]->isFree);
}

TEST(PreviewRenderer, DoubleClickAndEscapeAskForFullScreen) {
  VideoWidget_RGB w(nullptr);
  QSignalSpy full(&w, &VideoWidget_RGB::sig_fullScreen);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &dbl);
  ASSERT_EQ(full.count(), 1);
  EXPECT_TRUE(full.at(0).at(0).toBool());
  // The double click only asked for full screen. The widget's own state changes through
  // setFullScreen, so Escape stays silent until that call.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &esc);
  EXPECT_EQ(full.count(), 1);  // not in full screen: Escape does nothing
  w.setFullScreen(true);
  QCoreApplication::sendEvent(&w, &esc);
  ASSERT_EQ(full.count(), 2);
  EXPECT_FALSE(full.at(1).at(0).toBool());
}

TEST(AudioOutput, FormatIsSignedAtTheTrueRate) {
  AudioPlayer* a = AudioPlayer::getInstance();
  // 2000 and 96000 both fall back to 8000, not to a nearest limit, while 44100 passes unchanged.
  struct Case { int rate, channels, expectRate; } cases[] = {{8000, 1, 8000}, {2000, 1, 8000}, {96000, 1, 8000},
                                                             {8000, 2, 8000}, {44100, 2, 44100}};
  for (const auto& c : cases) {
    a->setFormat(c.rate, 16, c.channels);
    QAudioFormat f = a->format();
    EXPECT_EQ(f.sampleRate(), c.expectRate) << c.rate;
    EXPECT_EQ(f.channelCount(), c.channels);
    EXPECT_EQ(f.sampleSize(), 16);
    EXPECT_EQ(f.sampleType(), QAudioFormat::SignedInt);
    EXPECT_EQ(f.byteOrder(), QAudioFormat::LittleEndian);
    EXPECT_EQ(f.codec(), "audio/pcm");
  }
}

TEST(AudioOutput, PullRepeatsTheLastChunkAndIgnoresForeignIdentities) {
  AudioPlayer* a = AudioPlayer::getInstance();
  a->setIdentity(1);
  char buf[4096];
  // A request for zero bytes is answered with 0 even before anything was played; only a real
  // request gets -1.
  EXPECT_EQ(a->readData(buf, 0), 0);
  EXPECT_EQ(a->readData(buf, sizeof buf), -1);  // nothing ever played
  // Without an output device nothing is accepted, and nothing breaks.
  a->setFormat(8000, 16, 1);
  emit a->startPlay(1);
  // Lets a queued connection deliver the start before hasOutput is asked below.
  QCoreApplication::processEvents();
  std::vector<uint8_t> pcm(1000, 3);
  YuvFrameInfo f{};
  f.mediaKind = VP_MEDIA_AUDIO;
  f.pcmLength = 1000;
  f.data[0] = pcm.data();
  a->inputData(2, &f);  // foreign identity
  EXPECT_EQ(a->bufferedBytes(), 0);
  // Both kinds of machine pass: without a device the player's own data is dropped too, with one
  // all 1000 bytes are queued.
  if (!a->hasOutput()) {
    a->inputData(1, &f);
    EXPECT_EQ(a->bufferedBytes(), 0);
    GTEST_LOG_(INFO) << "no audio output device: the player stays silent";
  } else {
    a->inputData(1, &f);
    EXPECT_EQ(a->bufferedBytes(), 1000);
  }
  a->stopPlay(2);  // foreign: nothing changes
  // The matching identity closes the output, so the shared player is left without one for whatever
  // runs next.
  a->stopPlay(1);
  EXPECT_FALSE(a->hasOutput());
}

TEST(PreviewPacing, SleepsTheTimestampStepBelow250Ms) {
  // The stamps tick at 90 per millisecond. The step of 22491 is 249.9 ms, cut to 249, 22500
  // reaches the limit of 250 and gives no sleep, and 3600 is 40 ms, one frame at 25 a second.
  EXPECT_EQ(PlayThreadWorkFunc::PacingDelayMs(0, 900000), 0u);           // first frame
  EXPECT_EQ(PlayThreadWorkFunc::PacingDelayMs(90000, 90000 + 22491), 249u);  // 249.9 ms
  EXPECT_EQ(PlayThreadWorkFunc::PacingDelayMs(90000, 90000 + 22500), 0u);    // 250 ms
  EXPECT_EQ(PlayThreadWorkFunc::PacingDelayMs(90000, 80000), 0u);            // backwards
  EXPECT_EQ(PlayThreadWorkFunc::PacingDelayMs(90000, 90000 + 3600), 40u);
}

TEST(PreviewHeaders, FixedValuesAndCodecName) {
  // Everything but the frame type is zero, so the rates and the audio fields checked below cannot
  // have come from the frame.
  RecFrameInfo f{};
  f.iFrameType = 2;
  VideoMediaHeader v;
  AudioMediaHeader a;
  PlayThreadWorkFunc::BuildMediaHeaders(v, a, &f);
  EXPECT_STREQ(v.codec, "H265");
  EXPECT_EQ(v.frameRate, 15);
  EXPECT_STREQ(a.codec, "G711U");
  EXPECT_EQ(a.sampleRate, 8000);
  EXPECT_EQ(a.extra, 20);
}

TEST(MediaWatch, MountTableChangesReportArrivalAndRemoval) {
  QTemporaryDir d;
  const QString path = d.filePath("mountinfo");
  // Opening for writing truncates, so each call replaces the whole table. A failed ASSERT leaves
  // only this lambda, not the test.
  auto write = [&](const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  const QByteArray base = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
  write(base);
  MediaWatcher w(nullptr, path, 0);
  QSignalSpy arrived(&w, &MediaWatcher::mediaArrived), removed(&w, &MediaWatcher::mediaRemoved);
  // The table is still the one the watcher was built on, so the mounts present from the start are
  // not reported as arrivals.
  w.check();
  EXPECT_EQ(arrived.count() + removed.count(), 0);
  write(base + "40 22 8:17 / /media/user/SD\\040CARD rw - vfat /dev/sdb1 rw\n");
  w.check();
  EXPECT_EQ(arrived.count(), 1);
  // The mount table writes a space as the four characters \040, and the parser must turn it back
  // or the path would not exist on disk.
  EXPECT_TRUE(MediaWatcher::ParseMountPoints(base + "40 22 8:17 / /media/a\\040b rw - vfat x rw\n").contains("/media/a b"));
  write(base);
  w.check();
  EXPECT_EQ(removed.count(), 1);
}

TEST(MediaWatch, OnlyWritableFatAndExfatVolumesCount) {
  QTemporaryDir withZel, without;
  // The temporary QFile creates an empty file and closes it at the end of the statement. Its
  // presence is the one difference between the two fuseblk cases below.
  QFile(withZel.filePath("record.zel")).open(QIODevice::WriteOnly);
  struct Case { VolumeEntry v; bool ok; } cases[] = {
      {{"/a", "vfat"}, true},       {{"/b", "exfat"}, true},   {{"/c", "msdos"}, true},
      {{"/d", "ntfs"}, false},      {{"/e", "ext4"}, false},   {{"/f", "vfat", true, true, true}, false},
      {{"/g", "vfat", true, false}, false}, {{withZel.path(), "fuseblk"}, true}, {{without.path(), "fuseblk"}, false},
      {{"/h", "FAT32"}, true}};
  for (const auto& c : cases) EXPECT_EQ(IsRecordVolume(c.v), c.ok) << c.v.rootPath.toStdString() << " " << c.v.fileSystemType.toStdString();
}
