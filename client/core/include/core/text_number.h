#pragma once
// Number settings in a device's text answers (XML attributes). The pages show
// such a setting on a combo, box or slider and write it back as shown, so a
// value the device garbled must not pass for 0:
//  - a decimal number in the range of int, with optional blanks around it and
//    an optional sign, reads as that number;
//  - an empty or blank text reads as 0 (the way a field a model lacks was
//    always taken), and counts as readable where the caller allows it;
//  - anything else ("2x", "abc", "1e9", "0x10", a number past int) is no
//    number.
// Text is QString or QByteArray; each is trimmed by its own rule, as the
// callers read the value afterwards.
#include <QByteArray>
#include <QString>

namespace textnum {

// True and *value for a decimal number; false (and 0) for anything else,
// an empty text included.
template <typename Text>
bool readDecimal(const Text& text, int* value = nullptr) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (value) *value = ok ? v : 0;
  return ok;
}

// The same, but an empty or blank text is readable too (as 0).
template <typename Text>
bool decimalOrEmpty(const Text& text, int* value = nullptr) {
  if (text.trimmed().isEmpty()) {
    if (value) *value = 0;
    return true;
  }
  return readDecimal(text, value);
}

}  // namespace textnum
