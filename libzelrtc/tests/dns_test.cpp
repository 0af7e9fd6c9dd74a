// DNS cache, IP mapping and the blocking resolver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntop.h"
#include "zelrtc.h"
#include "zelrtc_dns_cache.h"
#include "zelrtc_ip_mapping.h"

using namespace zelrtc;

// Checks the name cache, the carrier address mapping, the blocking resolver and a few small
// exported helpers. Entries go in through the classes or the exported calls and are read back
// through lookups and callbacks. The cache and the mapping are shared, so their tests clear them
// first.
TEST(DnsCache, CacheVerifyReverseIterate) {
  DnsCache* c = DnsCache::Instance();
  c->ClearForTests();
  c->Cache("relay.example", "10.0.0.1");
  // The newer address replaces the older one for the same name.
  c->Cache("relay.example", "10.0.0.2");
  c->Cache("", "1.1.1.1");
  c->Cache("x", "");
  ZELRTC_CacheDomainResolution(nullptr, "1.2.3.4");
  std::string ip;
  EXPECT_TRUE(c->Verify("relay.example", ip));
  EXPECT_EQ(ip, "10.0.0.2");
  EXPECT_FALSE(c->Verify("other", ip));
  c->Cache("b.example", "10.0.0.9");
  // Two names share this address. Reverse returns "a.example", first in name order although it was
  // cached last.
  c->Cache("a.example", "10.0.0.9");
  std::string d;
  EXPECT_TRUE(c->Reverse("10.0.0.9", d));
  EXPECT_EQ(d, "a.example");
  EXPECT_TRUE(c->Reverse("relay.example", d));
  EXPECT_EQ(d, "relay.example");
  EXPECT_FALSE(c->Reverse("192.0.2.1", d));

  static std::vector<std::string> seen;
  seen.clear();
  ZELRTC_IterateDNSCache(
      [](const char* dom, const char* addr, bool last, void*) {
        // The mark shows that the last flag is set on the final entry alone.
        seen.push_back(std::string(dom) + "=" + addr + (last ? "!" : ""));
      },
      nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.example=10.0.0.9", "b.example=10.0.0.9",
                                            "relay.example=10.0.0.2!"}));
  c->ClearForTests();
  seen.clear();
  ZELRTC_IterateDNSCache([](const char*, const char*, bool, void*) { seen.push_back("x"); },
                         nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST(IpMapping, CarrierBySelectedOperator) {
  IpMapping* m = IpMapping::Instance();
  m->ClearForTests();
  ZELRTC_CacheBgpMapping("203.0.113.5", "198.51.100.1", nullptr, "198.51.100.3");
  ZELRTC_CacheBgpMapping(nullptr, "a", "b", "c");
  EXPECT_EQ(m->Get("203.0.113.5", 1), "198.51.100.1");
  // The carrier address given as null reads back as an empty text.
  EXPECT_EQ(m->Get("203.0.113.5", 2), "");
  EXPECT_EQ(m->Get("203.0.113.5", 3), "198.51.100.3");
  // Operators 0 and 127 select no carrier, so the address itself comes back.
  EXPECT_EQ(m->Get("203.0.113.5", 0), "203.0.113.5");
  EXPECT_EQ(m->Get("203.0.113.5", 127), "203.0.113.5");
  EXPECT_EQ(m->Get("unknown", 1), "");
}

TEST(Resolver, LocalNamesAndRefusals) {
  char v4[64] = "untouched", v6[64] = "untouched";
  // A buffer length of 39 is refused, 64 is accepted.
  EXPECT_EQ(ZELRTC_DomainResolv("localhost", v4, v6, 39), -1);
  EXPECT_EQ(ZELRTC_DomainResolv(nullptr, v4, v6, 64), -1);
  EXPECT_EQ(ZELRTC_DomainResolv("127.0.0.1", v4, v6, 64), 0);
  EXPECT_STREQ(v4, "127.0.0.1");
  EXPECT_STREQ(v6, "untouched");
  char a[64] = "keep", b[64] = "keep";
  EXPECT_EQ(ZELRTC_DomainResolv("", a, b, 64), 101);
  EXPECT_STREQ(a, "keep");
  EXPECT_STREQ(b, "keep");
}

TEST(ErrorCode, SplitsHalves) {
  unsigned short hi = 0, lo = 0;
  // The upper 16 bits give 3 and the lower 0x12 gives 18.
  ZELRTC_ParseErrorCode(0x30012, &hi, &lo);
  EXPECT_EQ(hi, 3);
  EXPECT_EQ(lo, 18);
  ZELRTC_ParseErrorCode(0xA0020, &hi, &lo);
  EXPECT_EQ(hi, 10);
  EXPECT_EQ(lo, 32);
  ZELRTC_ParseErrorCode(0xFFFFFFFFu, &hi, &lo);
  EXPECT_EQ(hi, 0xFFFF);
  EXPECT_EQ(lo, 0xFFFF);
  EXPECT_STREQ(ZELRTC_GetVersion(), "1.5.1.3");
  const unsigned long long now = ZELRTC_GetTimestamp();
  // The bound fits milliseconds since 1970; a count in seconds would be far below it.
  EXPECT_GT(now, 1600000000000ull);
}
