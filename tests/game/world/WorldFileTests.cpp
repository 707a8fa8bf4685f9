/*
 * Writes world files to a folder of their own and reads them back, once undisturbed and once after
 * the writing process was killed. Both tests rest on the writer filling a temporary file beside
 * the world, so that the world's own path holds a whole text.
 */
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Shell/AtomicFile.h"
#include "game/world/terrain/WorldText.h"

namespace
{
std::filesystem::path NewWorldFolder(const char* name)
{
    // The process id keeps test runs going on at the same time apart; clearing the folder first
    // removes what an earlier run with the same id left.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("velko-world-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(WorldFile, WritesAndReadsTheWholeText)
{
    const std::filesystem::path folder = NewWorldFolder("roundtrip");
    const std::string path = WorldFilePath(folder.string(), 1);
    std::string text, error;
    // A world that was never written is no error: the read succeeds with an empty text.
    ASSERT_TRUE(ReadWorldFile(path, text, error)) << error;
    EXPECT_EQ(text, "");

    const std::string world = NewWorldText(NewWorldKind::kNewGame) + "<lastEndPosition><x>111.5</x><y>0</y></lastEndPosition>";
    ASSERT_TRUE(WriteWorldFile(path, world, error)) << error;
    ASSERT_TRUE(ReadWorldFile(path, text, error)) << error;
    EXPECT_EQ(text, world);
    // A finished write leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(GetAtomicWriteTempPath(path)));
    std::filesystem::remove_all(folder);
}

// A process killed while it writes the new world leaves the old one whole.
TEST(WorldFile, AKilledWriteKeepsTheOldWorld)
{
    const std::filesystem::path folder = NewWorldFolder("crash");
    const std::string path = WorldFilePath(folder.string(), 2);
    const std::string old = NewWorldText(NewWorldKind::kSlotReset);
    std::string error;
    ASSERT_TRUE(WriteWorldFile(path, old, error)) << error;

    // The child gets its own copy of path and the strings, so only the files are shared with the
    // test.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A world large enough that the kill lands while it is written.
        const std::string huge(64u << 20, 'x');
        std::string childError;
        // Never leaves the loop, so the child cannot fall through into the rest of the test; only
        // the kill ends it.
        for (;;)
            WriteWorldFile(path, huge, childError);
    }
    const std::string temp = GetAtomicWriteTempPath(path);
    std::error_code failure;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A temporary file with bytes in it shows that a write is under way. The deadline keeps a
    // child that never writes from hanging the test.
    while (std::chrono::steady_clock::now() < deadline &&
           !(std::filesystem::exists(temp, failure) && std::filesystem::file_size(temp, failure) > 0))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(child, SIGKILL);
    // The kill takes effect on its own time; waiting for the child's end makes sure nothing is
    // still writing when the world is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the signal ended the child, not an exit of its own.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string text;
    ASSERT_TRUE(ReadWorldFile(path, text, error)) << error;
    EXPECT_EQ(text, old);

    // The next write replaces the left-over temporary file and the world.
    ASSERT_TRUE(WriteWorldFile(path, old + "<3><type>orchard-entrance01(Clone)</type><x>111</x><y>0</y><z>0</z></3>", error)) << error;
    ASSERT_TRUE(ReadWorldFile(path, text, error)) << error;
    EXPECT_NE(text.find("<3>"), std::string::npos);
    std::filesystem::remove_all(folder);
}
} // namespace
