// Minimal inputs from devices and the cloud that once crashed, looped or hit
// undefined behaviour in the layer's parsers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "cloud_devices.h"
#include "cloud_session.h"
#include "core.h"
#include "orvalink/orvalink_cloud.h"

using namespace orvalink;

namespace {

// Feeds small hostile or odd inputs straight to the parsers for search answers, cloud numbers,
// device lists and XML attributes. Each case expects a plain refusal, an empty result or a skipped
// record. This helper hands back the record and reports through ok whether the body was accepted.
OL_SEARCH_DEV_INFO searchRecord(const std::string &body, bool &ok) {
    OL_SEARCH_DEV_INFO r;
    ok = searchAnswerRecord(reinterpret_cast<const uint8_t *>(body.data()), body.size(), r);
    return r;
}

TEST(SearchAnswer, AnAnswerWithoutTokenGivesARecordWithAnEmptyParameterBlock) {
    bool ok = false;
    const OL_SEARCH_DEV_INFO r = searchRecord("{\"deviceId\":\"1\"}", ok);
    ASSERT_TRUE(ok);
    EXPECT_STREQ(r.deviceId, "1");
    const char zero[sizeof r.paramBlock] = {};
    EXPECT_EQ(std::memcmp(r.paramBlock, zero, sizeof zero), 0);
}

TEST(SearchAnswer, TokenAndRefusedBodies) {
    bool ok = false;
    const OL_SEARCH_DEV_INFO r = searchRecord("{\"deviceId\":\"7\",\"token\":\"0a0b\"}", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(static_cast<uint8_t>(r.paramBlock[0]), 0x0a);
    EXPECT_EQ(static_cast<uint8_t>(r.paramBlock[1]), 0x0b);
    // The id must be a non-empty string, so a numeric 1 is refused as well. searchRecord sets ok
    // afresh for each body.
    for (const char *body : {"", "{", "[]", "{\"deviceId\":\"\"}", "{\"deviceId\":1}", "{\"model\":\"x\"}"}) {
        searchRecord(body, ok);
        EXPECT_FALSE(ok) << body;
    }
}

TEST(CloudJson, NumbersOutsideTheIntegerRangeGiveNoText) {
    // The limits are those of a signed 64-bit integer: -2^63 fits, 2^63 is the first value too
    // large. Fractions are cut off, and 2^53 + 1 has no double of its own, so it is already 2^53
    // in the table.
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {42.9, "42"},
        {-7, "-7"},
        {9007199254740993.0, "9007199254740992"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, ""},
        {1e300, ""},
        {-1e300, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {std::nan(""), ""},
    };
    for (const auto &c : cases) EXPECT_EQ(cloud::integerText(c.value), c.text) << c.value;
}

TEST(CloudJson, ADeviceListWithAHugeNumericIdIsTakenWithoutThatRecord) {
    EXPECT_EQ(OL_SetCloudDeviceList("[{\"devId\":1e300}]"), 0);
    EXPECT_EQ(OL_SetCloudDeviceList("[{\"devId\":-1e300},{\"devId\":12}]"), 0);
    // Leaves an empty list behind for whatever runs next in the process.
    EXPECT_EQ(OL_SetCloudDeviceList("[]"), 0);
}

TEST(XmlAttribute, AnEmptyOrNullNameIsNeverFound) {
    // Starts as true so that the check below proves the call itself wrote false.
    bool found = true;
    EXPECT_EQ(cloud::xmlAttribute("<a b=\"1\" c='2'>", "", &found), "");
    EXPECT_FALSE(found);
    found = true;
    EXPECT_EQ(cloud::xmlAttribute("<a b=\"1\">", nullptr, &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(cloud::xmlAttribute("<a b=\"1\" c='2'>", "c", &found), "2");
    EXPECT_TRUE(found);
}

}  // namespace
