// Number settings in devices' texts: only a decimal int reads as a number,
// and an empty text only where the caller allows it.
#include "core/text_number.h"

#include <gtest/gtest.h>

namespace {

TEST(TextNumber, OnlyADecimalIntReadsAsOne) {
  struct Row {
    const char* text;
    bool number;   // readDecimal
    int value;     // what both give (0 for anything else)
    bool orEmpty;  // decimalOrEmpty
  } rows[] = {
      {"0", true, 0, true},
      {"50", true, 50, true},
      {" 40 ", true, 40, true},
      {"\t7\n", true, 7, true},
      {"-3", true, -3, true},
      {"+7", true, 7, true},
      {"2147483647", true, 2147483647, true},
      {"-2147483648", true, -2147483647 - 1, true},
      {"", false, 0, true},
      {"   ", false, 0, true},
      {"2x", false, 0, false},
      {"abc", false, 0, false},
      {"1e9", false, 0, false},
      {"1.5", false, 0, false},
      {"0x10", false, 0, false},
      {"5 0", false, 0, false},
      {"-", false, 0, false},
      {"2147483648", false, 0, false},
      {"-2147483649", false, 0, false},
      {"4294967296", false, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // Both text types the pages read give the same answer.
    int value = 99;
    EXPECT_EQ(textnum::readDecimal(QString::fromLatin1(r.text), &value), r.number);
    EXPECT_EQ(value, r.value);
    value = 99;
    EXPECT_EQ(textnum::readDecimal(QByteArray(r.text), &value), r.number);
    EXPECT_EQ(value, r.value);
    value = 99;
    EXPECT_EQ(textnum::decimalOrEmpty(QString::fromLatin1(r.text), &value), r.orEmpty);
    EXPECT_EQ(value, r.value);
    value = 99;
    EXPECT_EQ(textnum::decimalOrEmpty(QByteArray(r.text), &value), r.orEmpty);
    EXPECT_EQ(value, r.value);
  }
}

}  // namespace
