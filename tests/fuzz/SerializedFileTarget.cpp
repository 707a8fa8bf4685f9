// The serialized file's header and metadata (type trees, object table,
// externals), opened from memory, its object table queried as the persistent
// manager does, and each object it lists read into a fresh unregistered
// object of its class.
#include <memory>
#include <vector>

#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/ResourceImage.h"
#include "tests/fuzz/FuzzScene.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    StartFuzzSceneWorld();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    return FuzzSceneSeeds();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    SerializedFile* file = SerializedFile::Create();
    const SerializedFileOpenResult result =
        file->Open(std::unique_ptr<CacheReaderBase>(new MemoryCacheReader(bytes)), ResourceImageGroup(), 0);
    if (result == kSerializedFileRead)
    {
        std::vector<int64_t> pathIDs;
        file->GetAllFileIDs(pathIDs);
        for (int64_t pathID : pathIDs)
        {
            int32_t classID;
            ScriptTypeReference script;
            MemLabelIdentifier label;
            if (!file->GetProduceData(pathID, classID, script, label))
                continue;
            // Outside the persistent manager's range of IDs, never registered.
            Object* object = Object::Produce(classID, 0x7FFFFFF0, label, kCreateObjectUnregistered);
            if (object == nullptr)
                continue;
            const TypeTree* tree = nullptr;
            bool changed = false;
            file->ReadObject(pathID, false, false, &tree, &changed, *object);
            Object::DeleteObject(object);
        }
    }
    file->Release();
    return 0;
}
