// to_oem when memory runs out: each of its allocations made to fail in turn,
// until the call has nothing left to fail.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "console/oem_text.h"
#include "failing_new.h"

namespace {

TEST(ToOemOutOfMemory, EachFailureReachesTheCallerAndLeaksNothing)
{
    // Long enough that neither the input nor the result fits in a short string.
    const std::string input(40, '\xC0');
    const std::size_t live_before = test::live_allocations();

    std::size_t nth = 1;
    for (;; ++nth) {
        ASSERT_LT(nth, 10U) << "to_oem never succeeded";
        test::fail_allocation(nth);
        bool threw = false;
        std::size_t result_size = 0;
        try {
            result_size = to_oem(input).size();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        test::fail_allocation(0);
        EXPECT_EQ(test::live_allocations(), live_before) << "allocation " << nth << " failing";
        if (!threw) {
            EXPECT_EQ(result_size, input.size());
            break;
        }
    }
    // At least the buffer and the result were each made to fail once.
    EXPECT_GE(nth, 3U);
}

}  // namespace
