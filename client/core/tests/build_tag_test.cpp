#include "core/build_tag.h"

#include <gtest/gtest.h>

// The repair-mode label's version: the last two numbers of the tag's version,
// for numbers of any width (a fixed offset into the tag cut "x32_1.0.9.1" to
// ".1" and "x32_10.0.1.2" to ".1.2").
TEST(BuildTag, ShortVersionIsTheVersionsLastTwoNumbers) {
  const struct {
    const char *tag, *shown;
  } cases[] = {
      {"x32_1.0.12.3", "12.3"}, {"x32_1.0.9.1", "9.1"}, {"x32_10.0.1.2", "1.2"},
      {"x32_1.0.123.45", "123.45"}, {"x32_2.5", "2.5"}, {"x32_7", "7"},
  };
  for (const auto &c : cases) EXPECT_EQ(buildTagShortVersion(QString::fromLatin1(c.tag)), QString::fromLatin1(c.shown)) << c.tag;
  EXPECT_TRUE(clientBuildTag().endsWith(QLatin1Char('.') + buildTagShortVersion(clientBuildTag())));
}
