// The generation service's threads: a material is loaded, generated on the
// worker, and destroyed while the worker generates it.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/Runtime/Device/Textures/ProceduralTestSupport.h"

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
        // Values given while the worker links the material.
        system->Update(false);
        for (int i = 0; i < 50; ++i)
        {
            const float roughness[4] = {1.0f + 0.01f * float(i), 0, 0, 0};
            sample->material->QueueInputValue("roughness", roughness);
        }
        sample->PumpUntilIdle();
        ASSERT_EQ(sample->texture->GetUploadState(), kProctexUploadGenerated) << round;
        // Ask again, and destroy as soon as the worker has the job.
        const float colour[4] = {0.2f * float(round), 0.5f, 0.5f, 1.0f};
        sample->material->QueueInputValue("colour", colour);
        sample->material->RebuildTextures();
        // Frames go on (each wakes the worker when it sleeps) until the worker
        // has the job, or the job is done.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (system->GetCurrentJobMaterial() != sample->material && !system->IsLoadEpochDone() &&
               std::chrono::steady_clock::now() < end)
        {
            system->Update(false);
            for (int spin = 0; spin < 2000 && system->GetCurrentJobMaterial() != sample->material; ++spin)
            {
            }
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
