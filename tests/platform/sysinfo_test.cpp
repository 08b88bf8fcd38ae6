/*
 * Checks the description of the running system and the choice of the local address used to reach a
 * given IPv4 address.
 */
#include <gtest/gtest.h>

#include "platform/sysinfo.h"

namespace {

namespace sysinfo = platform::sysinfo;

TEST(Describe, NamesTheSystemAndTheComputer) {
    auto d = sysinfo::describe();
    EXPECT_EQ(d.system, VK_SYSTEM_NAME);
    EXPECT_FALSE(d.release.empty());
    EXPECT_FALSE(d.version.empty());
    // The combined name must be built from exactly the three parts reported beside it.
    EXPECT_EQ(d.platform, d.system + "-" + d.release + "-" + d.version);
    EXPECT_FALSE(d.machine.empty());
    EXPECT_FALSE(d.processor.empty());
    EXPECT_FALSE(d.node.empty());
}

TEST(LocalIpv4Toward, TheLoopbackIsReachedFromTheLoopback) {
    EXPECT_EQ(sysinfo::local_ipv4_toward("127.0.0.1"), "127.0.0.1");
}

TEST(LocalIpv4Toward, WhatIsNoIpv4AddressHasNoAnswer) {
    // Only four complete numbers up to 255 count: host names are not looked up, and IPv6 or a
    // trailing blank is refused.
    for (const char* address : {"", "localhost", "1.2.3", "256.1.1.1", "::1", "127.0.0.1 "})
        EXPECT_EQ(sysinfo::local_ipv4_toward(address), std::nullopt) << '"' << address << '"';
}

}  // namespace
