// The push frame MessageData as generated from MessageProto.proto: its exact
// wire form and how it parses what a peer may send.
#include <gtest/gtest.h>

#include <string>

#include <google/protobuf/descriptor.pb.h>

#include "MessageProto.pb.h"

namespace {

const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::string serialize(const std::string& id, int type, const std::string& body) {
  MessageData m;
  m.set_msgid(id);
  m.set_msgtype(static_cast<MessageData::Type>(type));
  m.set_msgbody(body);
  std::string out;
  EXPECT_TRUE(m.SerializeToString(&out));
  return out;
}

TEST(MessageProto, TheDefinitionIsTheOneThePeersShare) {
  const auto* d = MessageData::descriptor();
  EXPECT_EQ(d->full_name(), "MessageData");
  EXPECT_EQ(d->file()->name(), "MessageProto.proto");
  EXPECT_EQ(d->file()->package(), "");
  EXPECT_EQ(d->file()->options().java_outer_classname(), "MessageProto");
  ASSERT_EQ(d->field_count(), 3);
  EXPECT_EQ(d->field(0)->name(), "msgId");
  EXPECT_EQ(d->field(0)->number(), 1);
  EXPECT_EQ(d->field(1)->name(), "msgType");
  EXPECT_EQ(d->field(1)->number(), 2);
  EXPECT_EQ(d->field(2)->name(), "msgBody");
  EXPECT_EQ(d->field(2)->number(), 3);
  EXPECT_EQ(MessageData::Type_descriptor()->full_name(), "MessageData.Type");
  EXPECT_EQ(MessageData::PING, 0);
  EXPECT_EQ(MessageData::MSG, 1);
}

TEST(MessageProto, WireFormIsByteExact) {
  // The heartbeat: 42 bytes, no type field.
  const std::string ping = serialize(kId, 0, "{}");
  ASSERT_EQ(ping.size(), 42u);
  EXPECT_EQ(ping.substr(0, 2), std::string("\x0A\x24", 2));
  EXPECT_EQ(ping.substr(2, 36), kId);
  EXPECT_EQ(ping.substr(38), std::string("\x1A\x02{}", 4));
  EXPECT_EQ(ping.find('\x10', 38), std::string::npos);
  // A MSG frame with a body below 128 bytes: 42 + B bytes.
  const std::string body(100, 'x');
  const std::string msg = serialize(kId, 1, body);
  ASSERT_EQ(msg.size(), 42u + 100u);
  EXPECT_EQ(msg.substr(38, 4), std::string("\x10\x01\x1A\x64", 4));
  // 128 bytes take two length bytes; 300 bytes are AC 02.
  EXPECT_EQ(serialize(kId, 1, std::string(128, 'y')).substr(40, 3), std::string("\x1A\x80\x01", 3));
  const std::string big = serialize(kId, 1, std::string(300, 'z'));
  EXPECT_EQ(big.substr(40, 3), std::string("\x1A\xAC\x02", 3));
  EXPECT_EQ(big.size(), 38u + 2u + 3u + 300u);
  // The id alone: 38 bytes.
  EXPECT_EQ(serialize(kId, 0, "").size(), 38u);
}

TEST(MessageProto, ParsingFollowsTheRuntimeRules) {
  MessageData m;
  // msgType 7 stays 7.
  std::string seven = std::string("\x0A\x01" "a", 3) + std::string("\x10\x07", 2);
  ASSERT_TRUE(m.ParseFromString(seven));
  EXPECT_EQ(static_cast<int>(m.msgtype()), 7);
  // The last of two bodies wins; an unknown field 4 is dropped.
  std::string two = std::string("\x1A\x01" "1", 3) + std::string("\x20\x05", 2) + std::string("\x1A\x01" "2", 3);
  ASSERT_TRUE(m.ParseFromString(two));
  EXPECT_EQ(m.msgbody(), "2");
  EXPECT_TRUE(m.msgid().empty());
  EXPECT_EQ(m.msgtype(), MessageData::PING);
  // An empty input is the empty frame.
  ASSERT_TRUE(m.ParseFromString(""));
  EXPECT_TRUE(m.msgid().empty());
  EXPECT_EQ(m.msgtype(), MessageData::PING);
  // A body that is not UTF-8 fails the parse but is kept.
  MessageData bad;
  const std::string badBody = std::string("\x1A\x02\xC3\x28", 4);
  EXPECT_FALSE(bad.ParseFromString(badBody));
  EXPECT_EQ(bad.msgbody(), std::string("\xC3\x28", 2));
}

}  // namespace
