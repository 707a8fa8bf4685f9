// The asset bundle's safe read on hostile data: a stored type tree and the
// bundle's bytes, at any stored version, then the lookups that read what it
// stored (names, preload slices).
//
// Input: uint32 tree size (top bit: the data is big-endian), the tree in the
// flat stored form, the object's bytes.
#include <cstring>
#include <map>
#include <string>

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "tests/fuzz/FuzzScene.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// Shared by the seed writer and the input reader, which must agree on the tree's layout.
const int kBundleTreeFormat = 22;

// Packs a bundle in the input form the fuzz entry reads. The version changes only the number in
// the tree's root: the object's bytes are written by the same current code for versions 1, 2 and
// 3.
std::vector<uint8_t> StoredBundle(AssetBundle& bundle, int version, bool bigEndian)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(bundle).VirtualRedirectTransfer(generate);
    tree.EditNode(tree.Root()).m_Version = int16_t(version);
    TypeTreeByteArray treeBytes;
    WriteTypeTree(tree, treeBytes, kBundleTreeFormat, bigEndian);
    dynamic_array<uint8_t> objectBytes;
    WriteObjectToBuffer(static_cast<Object&>(bundle), objectBytes, bigEndian ? uint32_t(kSwapEndianess) : 0u);
    // A tree of 0x120 bytes with big-endian data gives 0x80000120. The header itself is copied in
    // the machine's own byte order, whichever order the data has.
    const uint32_t header = uint32_t(treeBytes.size()) | (bigEndian ? 0x80000000u : 0u);
    std::vector<uint8_t> input(4 + treeBytes.size() + objectBytes.size());
    std::memcpy(input.data(), &header, 4);
    // An empty buffer may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!treeBytes.empty())
        std::memcpy(input.data() + 4, treeBytes.data(), treeBytes.size());
    if (objectBytes.size() != 0)
        std::memcpy(input.data() + 4 + treeBytes.size(), objectBytes.data(), objectBytes.size());
    return input;
}
} // namespace

// The world and the type conversions are set up before seeds are written, since making a seed
// produces an AssetBundle.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    StartFuzzSceneWorld();
    RegisterStandardTypeConversions();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle));
    bundle->SetName("seed");
    bundle->m_Container.insert({"assets/hero.prefab", AssetInfo{0, 2, {}}});
    bundle->m_Container.insert({"assets/hero.prefab", AssetInfo{2, 1, {}}});
    // This slice starts at 1 and asks for 5 entries of a preload table of 3, so the seeds already
    // carry a range that runs past the end. The two slices of the hero prefab fit: 0 to 1, and 2.
    bundle->m_Container.insert({"assets/icon.png", AssetInfo{1, 5, {}}});
    bundle->m_PreloadTable.resize(3);
    bundle->m_Dependencies = {"shared", "music"};
    bundle->m_IsStreamedSceneAssetBundle = true;
    FuzzSeeds seeds = {StoredBundle(*bundle, 3, false), StoredBundle(*bundle, 3, true), StoredBundle(*bundle, 2, false),
                       StoredBundle(*bundle, 1, false)};
    DeleteObjectUnderLock(bundle);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TypeTree tree;
    dynamic_array<uint8_t> objectBytes;
    bool bigEndian = false;
    // Refused input stops here, before a bundle exists that would have to be deleted.
    if (!ReadFuzzStoredObject(data, size, kBundleTreeFormat, tree, objectBytes, bigEndian))
        return 0;
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle));
    MemoryCacheReader cacher(objectBytes);
    // Follows the stored tree rather than the class's present layout. The tree and the bytes are
    // used by the reader, so both must stay alive until the read has ended.
    SafeBinaryRead transfer(tree.Root(), 0, objectBytes.size(), bigEndian ? uint32_t(kSwapEndianess) : 0u, bundle->GetMemoryLabel());
    transfer.GetCachedReader().InitRead(cacher, 0, objectBytes.size());
    static_cast<Object*>(bundle)->VirtualRedirectTransfer(transfer);
    transfer.GetCachedReader().End();
    std::vector<int32_t> ids;
    // Runs whether or not the read met an error, so partly filled bundles are looked up too.
    for (const auto& entry : bundle->m_Container)
    {
        bundle->GetPreloadSlice(entry.second, ids);
        (void)bundle->FindInContainer(entry.first);
    }
    // The main asset is a field of its own outside the container, so the loop doesn't reach it.
    bundle->GetPreloadSlice(bundle->m_MainAsset, ids);
    DeleteObjectUnderLock(bundle);
    return 0;
}
