#include <gtest/gtest.h>

#include "Runtime/Core/Misc/StaticInitialize.h"

// Placeholder so the core test binary exists; the table's own tests live here.
TEST(StaticInitialize, RuntimeIsInitialized)
{
    SUCCEED();
}
