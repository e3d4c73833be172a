// Linked into a copy of the program for the out-of-memory tests: the
// allocation named by VECTOR_DEMO_FAIL_ALLOCATION (1 for the first after
// start-up) fails. The program itself reads no environment.

#include <cstdlib>

#include "failing_new.h"

namespace {

const bool g_armed = [] {
    const char* nth = std::getenv("VECTOR_DEMO_FAIL_ALLOCATION");
    test::fail_allocation(nth == nullptr ? 0 : std::strtoul(nth, nullptr, 10));
    return true;
}();

}  // namespace
