#pragma once
// gzip and one bounded HTTP POST, as the analytics kit sends its batches.
#include <string>

namespace sensors_analytics {

// gzip-compressed data (RFC 1952); empty on failure.
std::string GzipCompress(const std::string& data);
// Inflates gzip (or zlib) data; false when it is not valid or would exceed maxOutput.
bool GzipDecompress(const std::string& data, std::string* out, size_t maxOutput = 64u << 20);

struct PostResult {
  long status = 0;        // HTTP status, 0 when no answer arrived
  int curlCode = 0;       // CURLcode of the transfer
  std::string error;      // text of the failure, empty on a transfer that completed
  bool ok() const { return status >= 200 && status < 300; }
};

struct PostOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  bool verifyTls = true;
  std::string contentType = "application/json";
  std::string contentEncoding;  // e.g. "gzip"
};

// POSTs body to url (http or https only, no redirects) within the time-outs.
PostResult HttpPost(const std::string& url, const std::string& body, const PostOptions& options);

}  // namespace sensors_analytics
