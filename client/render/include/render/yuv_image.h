#pragma once
// Conversion of a stored picture straight to the size it is shown at, for the
// frame-image views: each output pixel takes the nearest source pixel and is
// converted with the painting formula (yuvToRgbFixed), so the result equals
// converting at full size and scaling the image without smoothing, at the
// cost of the pixels shown only. Runs on any thread (the views convert on the
// decoder thread that hands the picture in).
#include <QImage>
#include <QSize>

#include "core/frame_buffer.h"

// An RGB32 image of the picture at size out (the picture's own size when out
// is empty or larger than the picture in either direction). Null when the
// picture's bytes do not cover what the conversion reads.
QImage yuvToScaledImage(const FrameBuffer& picture, QSize out);

// The same with smoothing: each output pixel is the bilinear mix of the four
// converted pixels around its centre (the painting formula, then the mix a
// linear texture filter makes), for pictures shown smaller than they are
// but at more than half their size, where the nearest pixel alone would drop
// whole rows and columns unevenly.
QImage yuvToSmoothImage(const FrameBuffer& picture, QSize out);

// The size a picture of w x h is converted at for a placement rectangle of
// size placed: placed where it is not larger than the picture, else the
// picture's size (the painter enlarges it).
QSize conversionSize(int w, int h, QSize placed);
