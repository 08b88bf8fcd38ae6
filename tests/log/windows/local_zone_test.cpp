/*
 * Registers the local time stamp test as skipped, with the reason in its message.
 */
#include <gtest/gtest.h>

#include "../fixture.h"

TEST_F(LogTest, TimeStampIsTheLocalTime) {
    GTEST_SKIP() << "needs a process-wide switch of the local zone by an IANA name (TZ), which Windows' C "
                    "runtime does not take; the stamp comes from platform::local_time, whose test runs here";
}
