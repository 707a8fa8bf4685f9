#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"

class Object;

namespace ApplicationTests
{
// One report as the engine's log received it.
struct LoggedReport
{
    std::string message;
    int mode;
    std::string file;
    int line;
    int32_t contextInstanceID;
};

// Collects the reports made while it lives and keeps them and the console
// text off standard output; the script runtime's report hook is put back
// afterwards.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedReport> Take();
};

// An empty manager table for the test, restored afterwards; every manager
// the test produced is destroyed.
class ManagerTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new manager of the class, placed in its slot.
    template <class T> T* Install(int slot) { return static_cast<T*>(InstallManager(T::GetClassIDStatic(), slot)); }
    Object* InstallManager(int32_t classID, int slot);

private:
    ManagerContext m_SavedContext;
    std::vector<Object*> m_Produced;
};
} // namespace ApplicationTests
