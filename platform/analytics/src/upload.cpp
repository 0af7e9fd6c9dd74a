/*
 * Packs text into gzip form, unpacks it under an output limit, and posts a body over HTTP through
 * libcurl. The functions are independent: HttpPost sends the bytes it is given, so a caller that
 * compresses them has to name the encoding in the options. Transport failures come back in
 * curlCode and error, while a refusal by the server shows only in status.
 */
#include "analytics/upload.h"

#include <curl/curl.h>
#include <zlib.h>

#include <mutex>

namespace sensors_analytics {

std::string GzipCompress(const std::string& data) {
  z_stream zs{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::string();
  std::string out;
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  // One Z_FINISH call has to complete the stream, hence the deflateBound sizing. Even empty input
  // yields a gzip header, so an empty result means failure.
  int rc = deflate(&zs, Z_FINISH);
  size_t produced = out.size() - zs.avail_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::string();
  out.resize(produced);
  return out;
}

bool GzipDecompress(const std::string& data, std::string* out, size_t maxOutput) {
  z_stream zs{};
  // Adding 32 lets zlib detect a gzip or zlib header by itself.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  out->clear();
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  char buf[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof(buf);
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out->append(buf, sizeof(buf) - zs.avail_out);
    if (out->size() > maxOutput) {
      // rc may already be Z_STREAM_END when the last chunk crosses the limit, so it is overwritten
      // to make the function return false.
      rc = Z_MEM_ERROR;
      break;
    }
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning less than curl handed over aborts the transfer with a write error. Exactly 1 MiB in
// total still passes.
size_t discardBody(char*, size_t size, size_t n, void* userdata) {
  size_t* total = static_cast<size_t*>(userdata);
  *total += size * n;
  // An answer body is not used; refuse absurd ones.
  return *total > (1u << 20) ? 0 : size * n;
}

}  // namespace

PostResult HttpPost(const std::string& url, const std::string& body, const PostOptions& options) {
  PostResult result;
  if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) {
    result.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
    result.error = "only http and https URLs are sent";
    return result;
  }
  globalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.curlCode = CURLE_FAILED_INIT;
    result.error = "curl_easy_init failed";
    return result;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  size_t received = 0;
  struct curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Content-Type: " + options.contentType).c_str());
  if (!options.contentEncoding.empty())
    headers = curl_slist_append(headers, ("Content-Encoding: " + options.contentEncoding).c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is reported as its own 3xx status.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // curl keeps this pointer without copying, so body must outlive the transfer. The explicit size
  // lets gzip data contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kalmora-analytics/1.0");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // curl reads 0 as its default here and as no limit for the total time, so non-positive values
  // become 1 ms.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs > 0 ? options.connectTimeoutMs : 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs > 0 ? options.totalTimeoutMs : 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

  CURLcode rc = curl_easy_perform(curl);
  result.curlCode = rc;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  result.status = rc == CURLE_OK ? status : 0;
  if (rc != CURLE_OK) result.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  // curl does not copy the list, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace sensors_analytics
