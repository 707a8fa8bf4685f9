/*
 * Builds one GLES program repeatedly on a real device and reads the cache's counters to tell
 * whether a stored binary was used, rejected or written. Each test gets its own device and an
 * empty folder, and the cache must be initialised after the device because it takes the current
 * API layer. Programs are destroyed after each build, so what carries over between builds is the
 * entry on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramBinaryCacheGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// Both stages share one text and are separated by the VERTEX and FRAGMENT defines. Because the
// text stays the same, repeated builds look for the same entry.
const char kCachedProgram[] = "!!GLES3#version 300 es\n"
                              "#ifdef VERTEX\n"
                              "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                              "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "precision mediump float;\nout vec4 c;\nvoid main() { c = vec4(0.25); }\n"
                              "#endif\n";

class ProgramBinaryCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(8, 8, error)) << error;
        // The process ID keeps test runs that execute at the same time out of each other's
        // folders.
        m_Folder = testing::TempDir() + "velko_program_cache_" + std::to_string(::getpid());
        // Files left by an earlier process with the same ID could turn the first expected miss
        // into a hit.
        std::filesystem::remove_all(m_Folder);
        ASSERT_TRUE(ProgramBinaryCacheGLES::Init(*GetCurrentApiLayerGLES(), m_Folder)) << "Mesa hands out program binaries";
    }
    void TearDown() override
    {
        // The cache closes before its folder is deleted, and while the device, a fixture member,
        // still exists.
        ProgramBinaryCacheGLES::Shutdown();
        std::filesystem::remove_all(m_Folder);
    }
    bool Build()
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Harness.device->CreateGpuProgram(kCachedProgram, output);
        const bool ok = program != nullptr && program->IsSupported();
        m_Harness.device->DestroyGpuProgram(program);
        return ok;
    }
    // Returns the last path the iteration yields, so it is meaningful while the folder holds a
    // single entry. An empty folder gives an empty path.
    std::filesystem::path OnlyEntry() const
    {
        std::filesystem::path found;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
            found = entry.path();
        return found;
    }

    // Declared before the harness, so it is constructed first and destroyed after the device.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    std::string m_Folder;
};
} // namespace

TEST_F(ProgramBinaryCacheTest, SecondBuildLoadsTheStoredBinary)
{
    ASSERT_TRUE(Build());
    EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().stored, 1);
    EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().misses, 1);
    ASSERT_TRUE(Build());
    EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().hits, 1);
    EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().stored, 1) << "a hit writes nothing";
}

TEST_F(ProgramBinaryCacheTest, DamagedOrForeignEntriesAreRebuilt)
{
    ASSERT_TRUE(Build());
    const std::filesystem::path entry = OnlyEntry();
    ASSERT_FALSE(entry.empty());
    const auto size = std::filesystem::file_size(entry);
    const struct
    {
        const char* what;
        std::streamoff offset;
    } damages[] = {{"magic", 0}, {"driver identity", 8}, {"binary length", 16}, {"binary byte", static_cast<std::streamoff>(size) - 1}};
    for (const auto& damage : damages)
    {
        {
            // Opening for both reading and writing keeps the existing contents. The stream closes
            // at the end of this block, so the changed byte is on disk before the next build.
            std::fstream file(entry, std::ios::in | std::ios::out | std::ios::binary);
            file.seekg(damage.offset);
            char byte = 0;
            file.read(&byte, 1);
            // XOR with a nonzero value changes any byte, for example 0x00 to 0x5A, so each round
            // really damages the entry.
            byte = static_cast<char>(byte ^ 0x5A);
            // Reading moved the position by one, and a file stream needs a seek between a read and
            // a write.
            file.seekp(damage.offset);
            file.write(&byte, 1);
        }
        const int rejected = ProgramBinaryCacheGLES::GetCounters().rejected;
        const int stored = ProgramBinaryCacheGLES::GetCounters().stored;
        EXPECT_TRUE(Build()) << damage.what;
        EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().rejected, rejected + 1) << damage.what;
        // The rebuilt entry replaces the damaged one, so each round starts from a good file with
        // one fault.
        EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().stored, stored + 1) << damage.what << ": recompiled and stored again";
    }
    std::filesystem::resize_file(entry, 10);
    EXPECT_TRUE(Build()) << "a truncated entry";
    // The build above has written a complete entry again, so this adds three bytes to the full
    // size and not to the 10 left by the cut.
    std::filesystem::resize_file(entry, std::filesystem::file_size(entry) + 3);
    EXPECT_TRUE(Build()) << "trailing bytes";
    // Four damaged bytes, one truncation and one extension make six. The very first build found no
    // entry and counts as a miss instead.
    EXPECT_EQ(ProgramBinaryCacheGLES::GetCounters().rejected, 6);
}
