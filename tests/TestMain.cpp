#include <gtest/gtest.h>

#include "Core/Misc/RuntimeInitialize.h"

// Tests run inside an initialised runtime, as the player does.
int main(int argc, char** argv)
{
    RuntimeInitialize();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    RuntimeCleanup();
    return result;
}
