// A walk over the box tree of an MP4 file before libavformat reads it.
//
// The mov demuxer sizes some of its tables from the counts a box states,
// before it reads the entries (a 182-byte file can make it ask for about
// 2 GB). This walk refuses a file whose stated counts cannot be backed by
// the bytes of their box, so what the demuxer allocates stays in proportion
// to the file:
//  - the sample tables (stts, ctts, stss, stps, stsc, stsz, stz2, stco, co64),
//    edit lists, sample-to-group tables, track runs, fragment random-access
//    and segment index tables: count times entry size within the box;
//  - sample entries and their decoder configuration: esds descriptor
//    lengths and hvcC NAL units within their box (the HEVC filter grows a
//    buffer once per stated unit);
//  - track runs whose samples carry no per-sample fields: the samples of the
//    whole file at most one per byte of the file (plus a small allowance);
//  - only a fragment (moof, mdat) or a trailing free/skip/mfra box may run
//    past the end of the file, as a crash leaves it; tables inside such a
//    box get a small fixed allowance instead of their stated size.
// Boxes that run past their parent are cut to it, as the demuxer does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillmp4 {

// True when the file may be handed to the demuxer; else false with *error
// naming the box at fault.
bool checkMp4Boxes(const std::string &path, std::string *error);

// True when an HEVC decoder configuration (hvcC body, or Annex B parameter
// sets, which pass) holds every NAL unit its arrays state; else false with
// *why. The reader also checks the configuration the demuxer hands over,
// whatever box it came from.
bool hevcConfigHolds(const uint8_t *config, size_t size, std::string *why);

}  // namespace quillmp4
