#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"
#include "tests/Runtime/Objects/AssetLoading/SceneObjectHelpers.h"

// Writes the objects into the file at `path` (deleting them); references
// inside them become (file ID, pathID) against it and its externals are
// listed. Fails the test when the file cannot be written.
void WriteTestObjects(PathNamePersistentManager& manager, const std::string& path, const std::map<int64_t, Object*>& objects,
                      SerializedFileWriter::Settings settings = SerializedFileWriter::Settings());

// The process's persistent manager, as the player has it, for one test.
class GlobalPersistentManagerTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    LoadTestAsset* MakeAsset(int32_t value);
    void WriteFile(const std::string& path, const std::map<int64_t, Object*>& objects) { WriteTestObjects(*m_Manager, path, objects); }
    int32_t IDOf(const std::string& path, int64_t pathID) { return m_Manager->GetInstanceIDFromPathAndFileID(path, pathID); }

    TemporaryFolder m_Folder;
    PathNamePersistentManager* m_Manager = nullptr;
};
