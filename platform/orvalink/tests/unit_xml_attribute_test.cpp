// The XML attribute reader shared by the layer and the device simulator.
#include <gtest/gtest.h>

#include "orvalink/wire.h"

namespace {

TEST(XmlAttribute, ReadsTheFirstElementsAttributes) {
    const struct {
        const char *xml, *name, *value;
        bool found;
    } cases[] = {
        {"<RESPONSE_PARAM Stream=\"AACC\" Time=\"20261219\"/>", "Time", "20261219", true},
        {"<RESPONSE_PARAM StartTime=\"1\" Time=\"2\"/>", "Time", "2", true},  // not the end of another name
        {"<a b='x &amp; &lt;y&gt; &quot;z&quot;'/>", "b", "x & <y> \"z\"", true},
        {"<a b=\"1\"><c d=\"2\"/></a>", "d", "", false},  // the first element only
        {"<RESPONSE_PARAM FileCount=\"3\" Page=\"0\">\n<File FilePath=\"/x\"/>\n", "FileCount", "3", true},  // cut
        {"<RESPONSE_PARAM Version=\"V1\xff\xfe<&\x01", "Version", "", false},  // damaged inside the tag
        {"<a b=\"1\"/>", "", "", false},
        {"no xml at all", "b", "", false},
        {"", "b", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        bool found = !c.found;
        EXPECT_EQ(orvalink::wire::xmlAttribute(c.xml, c.name, &found), c.value);
        EXPECT_EQ(found, c.found);
    }
    EXPECT_EQ(orvalink::wire::xmlAttribute("<a b=\"1\"/>", nullptr), "");
}

}  // namespace
