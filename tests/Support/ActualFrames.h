#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// Where a test that compares a frame with its reference keeps the frame it
// got when they differ: a folder of this test run's own under the test
// temporary folder (TEST_TMPDIR, else /tmp), never the folder the test
// runs in. The failure names the file.
inline std::filesystem::path ActualFramePath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("velko_frames_" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder / (name + ".actual.png");
}
