// The generation service's threads: a material is loaded, generated on the
// worker, and destroyed while the worker generates it.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/Runtime/Textures/ProceduralTestSupport.h"

namespace ProceduralLifecycleTestsFile
{
TEST(ProceduralLifecycle, LoadGenerateAndUnloadWhileGenerating)
{
    ProctexSystem* system = GetProctexSystem();
    ASSERT_NE(system, nullptr);
    int caught = 0;
    for (int round = 0; round < 4; ++round)
    {
        ProceduralSample* sample = new ProceduralSample(LoadingBehavior_Generate, 8);
        sample->PumpUntilIdle();
        ASSERT_EQ(sample->texture->GetUploadState(), kProctexUploadGenerated) << round;
        // Ask again, and destroy as soon as the worker has the job.
        const float colour[4] = {0.2f * float(round), 0.5f, 0.5f, 1.0f};
        sample->material->QueueInputValue("colour", colour);
        sample->material->RebuildTextures();
        system->Update(false);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (system->GetCurrentJobMaterial() != sample->material && std::chrono::steady_clock::now() < end)
        {
        }
        caught += system->GetCurrentJobMaterial() == sample->material ? 1 : 0;
        delete sample;
        EXPECT_TRUE(system->IsLoadEpochDone()) << round;
        // Nothing of the destroyed material is integrated later.
        system->Update(false);
    }
    // Most rounds destroy the material during its generation.
    EXPECT_GT(caught, 0);
}
} // namespace ProceduralLifecycleTestsFile
