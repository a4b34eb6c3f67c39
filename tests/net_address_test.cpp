// The address a guest joins: ADDRESS, ADDRESS:PORT and the bracketed forms,
// with IPv6 refused in plain words while ENet 1.3 speaks IPv4 only.
#include <gtest/gtest.h>

#include <string>

#include "session/net_link.h"
#include "session/net_message.h"

namespace {

// Each case gives the text, whether it splits, and either the address and port or the exact
// refusal. Refusals are compared word for word, so rewording one breaks this test. Every IPv6 case
// has more than one colon and is refused as IPv6, even 2001:db8::5:7385, whose tail looks like a
// port.
TEST(NetAddress, SplitsTheFormsAndRefusesWhatCannotBeJoined) {
  const char* kIpv6 = "IPv6 addresses are not supported (ENet 1.3 speaks IPv4 only)";
  const struct {
    const char* text;
    bool ok;
    const char* address;
    uint16_t port;
    const char* why;
  } cases[] = {
      {"192.168.1.20", true, "192.168.1.20", kNetDefaultPort, ""},
      {"192.168.1.20:9000", true, "192.168.1.20", 9000, ""},
      {"example.org:1", true, "example.org", 1, ""},
      {"[10.0.0.1]:65535", true, "10.0.0.1", 65535, ""},
      {"[10.0.0.1]", true, "10.0.0.1", kNetDefaultPort, ""},
      {"::1", false, "", 0, kIpv6},
      {"[::1]", false, "", 0, kIpv6},
      {"[::1]:7385", false, "", 0, kIpv6},
      {"fe80::1%eth0", false, "", 0, kIpv6},
      {"2001:db8::5:7385", false, "", 0, kIpv6},
      {"", false, "", 0, "no address"},
      {":7385", false, "", 0, "no address"},
      {"[]:7385", false, "", 0, "no address"},
      {"host:", false, "", 0, "the port must be 1 to 65535"},
      {"host:0", false, "", 0, "the port must be 1 to 65535"},
      {"host:65536", false, "", 0, "the port must be 1 to 65535"},
      {"host:12a", false, "", 0, "the port must be 1 to 65535"},
      {"[10.0.0.1", false, "", 0, "a '[' without its ']'"},
      {"[10.0.0.1]7385", false, "", 0, "text after the ']' that is not :PORT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // address and port are checked only when the split succeeds, why only when it is refused.
    std::string address, why;
    uint16_t port = 0;
    // ASSERT stops at the first wrong verdict and prints why, so the refusal behind it is visible.
    ASSERT_EQ(NetSplitAddress(c.text, &address, &port, &why), c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(address, c.address);
      EXPECT_EQ(port, c.port);
    } else {
      EXPECT_EQ(why, c.why);
    }
  }
}

}  // namespace
