// Two zrtc-peer processes exchange an offer and an answer through
// zrtc-broker on 127.0.0.1 and run the relay-less path to its end: set-up,
// offer and server reply, answer, open time-out, shut-down, destroyed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "peer_test_util.h"

using peer_test::Child;
using peer_test::PumpUntil;

TEST(PeersThroughBroker, OfferAnswerAndTheRelayLessPathToItsEnd) {
  const std::string bin = KALMORA_BIN_DIR;
  Child broker;
  ASSERT_TRUE(broker.Start({bin + "/zrtc-broker", "--replies"}));
  ASSERT_TRUE(PumpUntil({&broker}, [&] { return broker.Has("listening"); }, 5000));
  const std::string l = broker.lines[size_t(broker.Find("listening"))];
  const std::string port = l.substr(l.find(':') + 1, l.find('}') - l.find(':') - 1);
  const std::string addr = "127.0.0.1:" + port;

  Child bob;
  ASSERT_TRUE(bob.Start({bin + "/zrtc-peer", "--user", "bob", "--broker", addr, "--answer",
                         "--logs", "--prop", "9=1500", "--run-ms", "20000"}));
  ASSERT_TRUE(PumpUntil({&broker, &bob}, [&] { return broker.Has("\"registered\":\"bob\""); }, 5000));
  ASSERT_TRUE(PumpUntil({&broker, &bob}, [&] { return bob.Has("\"ev\":\"started\""); }, 5000));

  Child alice;
  ASSERT_TRUE(alice.Start({bin + "/zrtc-peer", "--user", "alice", "--broker", addr, "--connect",
                           "bob", "--logs", "--prop", "9=1500", "--channel", "cam0:1", "--open-channel", "mic0:1",
                           "--send-data", "hello", "--run-ms", "20000"}));
  const bool ended = PumpUntil(
      {&broker, &bob, &alice}, [&] { return alice.Exited() && bob.Exited(); }, 30000);
  for (int i = 0; i < 5; ++i) {
    alice.Pump(5);
    bob.Pump(5);
  }
  ASSERT_TRUE(ended) << "alice:\n" << alice.Dump() << "bob:\n" << bob.Dump();
  EXPECT_EQ(alice.status, 0) << alice.Dump();
  EXPECT_EQ(bob.status, 0) << bob.Dump();

  // The calling side: set-up, offer out, the server's reply, the answer in,
  // then the open time-out, shut-down and destruction, in that order.
  const int a0 = alice.Find("\"ev\":\"event\",\"handle\":1,\"event\":0,");
  const int aOffer = alice.Find("\"ev\":\"signal-out\",\"type\":1");
  const int aReply = alice.Find("\"ev\":\"server-reply\",\"type\":1,\"result\":0");
  const int aAnswer = alice.Find("\"ev\":\"signal-in\",\"type\":2,\"result\":0");
  const int aMatched = alice.Find("Received answer message from bob");
  const int a2 = alice.Find("\"event\":2,");
  const int a3 = alice.Find("\"event\":3,");
  const int a15 = alice.Find("\"event\":15,");
  EXPECT_GE(a0, 0) << alice.Dump();
  EXPECT_GT(aOffer, a0);
  EXPECT_GT(aReply, aOffer);
  EXPECT_GT(aAnswer, aOffer);
  EXPECT_GT(aMatched, aOffer) << alice.Dump();
  EXPECT_GT(a2, aMatched);
  EXPECT_GT(a3, a2);
  EXPECT_GT(a15, a3);
  EXPECT_TRUE(alice.Has("\"ev\":\"channel\",\"stream\":\"mic0\",\"result\":0"));
  EXPECT_TRUE(alice.Has("\"ev\":\"send-data\",\"result\":0"));
  EXPECT_TRUE(alice.Has("Offer succeeded"));

  // The called side: the incoming call is accepted, answered, and the
  // connection runs out the same way.
  const int bIn = bob.Find("\"ev\":\"incoming\",\"peer\":\"alice\"");
  const int b0 = bob.Find("\"event\":0,");
  const int bAnswer = bob.Find("\"ev\":\"signal-out\",\"type\":2");
  const int b2 = bob.Find("\"event\":2,");
  const int b15 = bob.Find("\"event\":15,");
  EXPECT_GE(bIn, 0) << bob.Dump();
  EXPECT_GT(b0, bIn);
  EXPECT_GT(bAnswer, b0);
  EXPECT_GT(b2, bAnswer);
  EXPECT_GT(b15, b2);
  EXPECT_TRUE(bob.Has("No relay, switch to pure P2P"));
  // bob received alice's channel announced in the offer.
  EXPECT_TRUE(bob.Has("\"ev\":\"data\",\"handle\":1,\"stream\":\"cam0\",\"kind\":1")) << bob.Dump();
}
