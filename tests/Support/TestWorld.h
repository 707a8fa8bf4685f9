#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/EngineStartup.h"

// The one engine of a test binary: the modules it links, in the order of the
// engine's module list (Application/Modules/EngineModuleList.cpp), then its own
// test module (the binary's test classes and fixtures), started by the engine
// start-up before the first test and stopped after the last; the start-up
// refuses a module placed before one it needs. A binary names
// its world once, in one source file: VELKO_TEST_WORLD(&kObjectsModule, ...).
// The same start whether the binary runs whole or one test per process.
class TestWorld : public testing::Environment
{
public:
    explicit TestWorld(std::initializer_list<const EngineModule*> modules) : m_Modules(modules) {}

    void SetUp() override
    {
        if (!StartEngine(m_Modules))
        {
            std::fprintf(stderr, "a test binary starts one world: the engine was started before its test world, or the world's "
                                 "modules are out of order\n");
            std::abort();
        }
    }
    void TearDown() override { StopEngine(); }

private:
    std::vector<const EngineModule*> m_Modules;
};

#define VELKO_TEST_WORLD(...)                                                                                                              \
    [[maybe_unused]] testing::Environment* const s_VelkoTestWorld = testing::AddGlobalTestEnvironment(new TestWorld({__VA_ARGS__}))
