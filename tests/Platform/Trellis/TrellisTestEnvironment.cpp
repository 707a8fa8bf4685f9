#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"

namespace
{
// The runtime starts once per process, before the first test.
class TrellisEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { Trellis::Initialize("Trellis Test Domain"); }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new TrellisEnvironment());
} // namespace
