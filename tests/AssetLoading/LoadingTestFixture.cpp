/*
 * Gives the loading tests a global persistent manager for each test, and a helper that writes live
 * objects to a serialized file and then deletes them so that they can be loaded afresh.
 */
#include "tests/AssetLoading/LoadingTestFixture.h"

#include <vector>

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/BaseClasses/ClassIDs.h"

void WriteTestObjects(PathNamePersistentManager& manager, const std::string& path, const std::map<int64_t, Object*>& objects,
                      SerializedFileWriter::Settings settings)
{
    SerializedFileWriter writer(settings);
    manager.SetActiveWriteFile(manager.InsertPathName(path, true));
    // All written before any is deleted: objects refer to each other.
    for (const auto& object : objects)
        EXPECT_TRUE(writer.AddObject(object.first, *object.second));
    // The caller's map is left with dangling pointers, so its objects must not be used after this
    // call.
    for (const auto& object : objects)
        DeleteObjectUnderLock(object.second);
    for (const std::string& external : manager.GetReferencedPaths(manager.InsertPathName(path, false)))
        writer.AddExternal(external);
    // -1 means that no file is being written.
    manager.SetActiveWriteFile(-1);
    ASSERT_TRUE(writer.WriteToFile(path));
}

void GlobalPersistentManagerTest::SetUp()
{
    LoadEvents::Clear();
    InitPersistentManager();
    m_Manager = GetPersistentManager();
}

void GlobalPersistentManagerTest::TearDown()
{
    // The preload manager goes first and the persistent manager last, with the objects deleted in
    // between while the latter still exists.
    ReleasePreloadManager();
    DeleteObjectsOfClasses({kLoadTestAssetClassID, kLoadTestManagerClassID, kLoadTestComponentClassID, ClassID::PreloadData,
                            ClassID::ResourceManager});
    CleanupPersistentManager();
}

LoadTestAsset* GlobalPersistentManagerTest::MakeAsset(int32_t value)
{
    LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::Produce(kLoadTestAssetClassID));
    asset->m_Value = value;
    return asset;
}
