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
        // Not UTF-8: read byte by byte, the bytes handed back as they came (a
        // GBK channel name; a cut 4-byte lead once made the reader step past
        // the end of the text).
        {"<RESPONSE_PARAM ChannelName=\"\xc9\xe3\xcf\xf1\"/>", "ChannelName", "\xc9\xe3\xcf\xf1", true},
        {"<a b=\"x\xf0\"/>", "b", "x\xf0", true},
        {"<\x82\x82T \x82\x82ime=\"2\xff\xff\xff\xff\x30\x05\x31\x31\xff\xff\x31\x30\xff\x30\x05\x31\x31/>", "Time", "",
         false},
        {"<a b=\"\xe6\x91\x84\"/>", "b", "\xe6\x91\x84", true},  // UTF-8 stays UTF-8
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
