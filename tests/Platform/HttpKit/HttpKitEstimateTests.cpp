#include <gtest/gtest.h>

#include <cmath>

#include "Platform/HttpKit/HttpKitTransfer.h"

namespace HttpKitEstimateTestsFile
{
TEST(DownloadTimeLeft, BytesLeftOverTheRateSoFar)
{
    struct Case
    {
        int64_t received, total;
        double elapsed;
        double expected;
    } cases[] = {
        {500, 1500, 2.0, 4.0},         // 250 bytes a second, 1000 to come
        {100, 300, 0.01, 0.2},         // under 0.1 s counts as 0.1 s
        {2000, 1000, 5.0, 0.0},        // more than the total
        {1000, 1000, 5.0, 0.0},        // all there
        {0, 1000, 3.0, INFINITY},      // nothing yet
    };
    for (const Case& c : cases)
    {
        const double left = HttpKit::EstimateDownloadTimeLeft(c.received, c.total, 10.0, 10.0 + c.elapsed);
        if (std::isinf(c.expected))
            EXPECT_TRUE(std::isinf(left)) << c.received;
        else
            EXPECT_NEAR(c.expected, left, 1e-9) << c.received;
    }
    // The engine's form, on the monotonic clock.
    EXPECT_EQ(0.0, HttpKit::EstimateDownloadTimeLeft(int32_t(10), int32_t(5), HttpKit::MonotonicSeconds()));
}
} // namespace HttpKitEstimateTestsFile
