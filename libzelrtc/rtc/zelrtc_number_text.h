#pragma once
// Numbers with a fraction in the texts the library sends to a peer or writes
// (reports, the log): always a '.' and ASCII digits. printf's %f follows the
// C library's LC_NUMERIC, which a host that calls setlocale(LC_ALL, "")
// (every Qt program does) sets to a decimal comma under many locales
// (ru_RU, de_DE, fr_FR): "0,00" is no JSON number and the peer drops the
// whole report.
#include <charconv>
#include <cmath>
#include <string>

namespace zelrtc {

// v with `decimals` digits after the point ("12.50" for 12.5, 2), never in
// exponent form; a value that is no finite number is written "0" (a text
// the receiver reads as a number).
inline std::string FixedText(double v, int decimals) {
  if (!std::isfinite(v)) return "0";
  char buf[400];  // the longest double in fixed form, with room for the decimals asked
  if (decimals < 0) decimals = 0;
  if (decimals > 17) decimals = 17;
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

}  // namespace zelrtc
