#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"

#include <vector>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"

void WriteTestObjects(PathNamePersistentManager& manager, const std::string& path, const std::map<int64_t, Object*>& objects,
                      SerializedFileWriter::Settings settings)
{
    const bool written = WriteObjectsToFile(manager, path, path, objects, settings);
    for (const auto& object : objects)
        DeleteObjectUnderLock(object.second);
    ASSERT_TRUE(written);
}

void GlobalPersistentManagerTest::SetUp()
{
    LoadEvents::Clear();
    InitPersistentManager();
    m_Manager = GetPersistentManager();
}

void GlobalPersistentManagerTest::TearDown()
{
    ReleasePreloadManager();
    // A damaged file a test's scene load met is that test's.
    ClearUnreadableSceneFile();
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
