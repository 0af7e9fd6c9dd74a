#pragma once
// A channel's media configuration as a device's answer gives it: stream
// encoding, picture capture, privacy masks, the time and title overlays and
// audio. Texts are UTF-8 bytes of the attribute values; numbers are 32-bit.
// The title exchange fills only the overlay fields; the remote configuration
// pages fill and keep the others.
#include <QByteArray>

#include <cstdint>

struct MediaConfigInfo {
  MediaConfigInfo() = default;

  QByteArray m_mStream, m_mResolution, m_mEncodeFormat, m_mBitRateControl, m_mInitquant, m_mBitRate, m_mFrameRate;
  QByteArray m_sStream, m_sResolution, m_sEncodeFormat, m_sBitRateControl, m_sInitquant, m_sBitRate, m_sFrameRate;
  QByteArray m_H265plus, m_H265subplus;
  int32_t m_Enable_jpegc = 0, m_Stream_jpegc = 0, m_Quality_jpegc = 0, m_Framerate_jpegc = 0;
  int32_t m_mArea1PosX = 0, m_mArea1PosY = 0, m_mArea1Width = 0, m_mArea1Height = 0;
  int32_t m_mArea2PosX = 0, m_mArea2PosY = 0, m_mArea2Width = 0, m_mArea2Height = 0;
  int32_t m_mArea3PosX = 0, m_mArea3PosY = 0, m_mArea3Width = 0, m_mArea3Height = 0;
  int32_t m_mArea4PosX = 0, m_mArea4PosY = 0, m_mArea4Width = 0, m_mArea4Height = 0;
  int32_t m_further[16] = {};
  int32_t m_Enable_overlay = 0, m_Transparency = 0;
  int32_t m_PosX_time = 0, m_PosY_time = 0;
  QByteArray m_Format_time;
  int32_t m_WeekDisplayEn = 0;
  int32_t m_PosX_title = 0, m_PosY_title = 0;
  QByteArray m_Title;
  QByteArray m_Volume_capture, m_Enable_audio, m_SampleRate, m_EncodeType, m_BitRate_audio, m_Volume_play;
};
