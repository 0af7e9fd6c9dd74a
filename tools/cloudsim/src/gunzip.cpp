/*
 * Inflates one complete gzip or zlib stream in 16 KiB steps and succeeds only if its end is
 * reached within the output limit.
 */
#include <zlib.h>

#include "cloudsim/cloudsim.h"

namespace cloudsim {

bool gunzip(const QByteArray& in, QByteArray* out, qint64 maxOutput) {
  z_stream zs{};
  // 15 allows the largest window; adding 32 makes zlib tell gzip from zlib headers itself.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  out->clear();
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  zs.avail_in = static_cast<uInt>(in.size());
  char buf[16384];
  int rc = Z_OK;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof(buf);
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out->append(buf, static_cast<int>(sizeof(buf) - zs.avail_out));
    // On failure, out keeps whatever was inflated so far.
    if (out->size() > maxOutput) {
      rc = Z_MEM_ERROR;
      break;
    }
    if (rc == Z_STREAM_END) break;
    if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input ended inside the stream
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

}  // namespace cloudsim
