/*
 * Stores a terrain's splat, tree, detail and height data and tells the game objects that use it
 * about changes. Reading ends in AwakeAfterRead, which validates the stored values before the
 * databases work with them; AwakeAfterLoad then wakes the databases and notifies the users. Users
 * are kept as a sorted list of instance IDs without duplicates, which registration and lookup
 * share through LowerBound. NotifyUsers turns each ID back into an object and passes the flags to
 * its Terrain, then to its other components as a message.
 */
#include "Runtime/Simulation/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Sizes a stored terrain may have: an alpha map or base map of 16 to 4096
// texels, at most 32 splat layers and 256 x 256 detail patches of at most
// 1024 samples a side.
const int kTerrainMaxMapResolution = 4096;
const size_t kTerrainMaxSplats = 32;
const int kTerrainMaxDetailPatches = 256;
const int kTerrainMaxPatchSamples = 1024;

int32_t TerrainUserID(const GameObject* user)
{
    // A null user becomes ID 0, so the list functions need no null test of their own.
    return user != nullptr ? user->GetInstanceID() : 0;
}
} // namespace

// ---- Databases ----------------------------------------------------------------

bool SplatDatabase::Validate(const char* assetName, std::string* error) const
{
    // Always returns false so that a check can report and leave in one statement. The text is
    // optional: a null error pointer gives only the verdict.
    auto fail = [&](const std::string& text) {
        if (error != nullptr)
            *error = FormatString("Terrain data \"%s\": ", assetName) + text;
        return false;
    };
    if (m_Splats.size() > kTerrainMaxSplats)
        return fail(FormatString("%zu splat layers, more than %zu.", m_Splats.size(), kTerrainMaxSplats));
    for (int32_t resolution : {m_AlphamapResolution, m_BaseMapResolution})
        if (resolution < 16 || resolution > kTerrainMaxMapResolution)
            return fail(FormatString("a map resolution of %d is outside 16..%d.", resolution, kTerrainMaxMapResolution));
    // One alpha map serves four layers, rounded up: 5 layers allow (5 + 3) / 4 = 2 maps. Fewer
    // maps are accepted.
    if (m_AlphaTextures.size() > (m_Splats.size() + 3) / 4)
        return fail(FormatString("%zu alpha maps for %zu splat layers.", m_AlphaTextures.size(), m_Splats.size()));
    return true;
}

bool DetailDatabase::Validate(const char* assetName, std::string* error) const
{
    auto fail = [&](const std::string& text) {
        if (error != nullptr)
            *error = FormatString("Terrain data \"%s\": ", assetName) + text;
        return false;
    };
    if (m_PatchCount < 0 || m_PatchCount > kTerrainMaxDetailPatches)
        return fail(FormatString("%d detail patches a side, outside 0..%d.", m_PatchCount, kTerrainMaxDetailPatches));
    if (m_PatchSamples < 1 || m_PatchSamples > kTerrainMaxPatchSamples)
        return fail(FormatString("%d samples a detail patch, outside 1..%d.", m_PatchSamples, kTerrainMaxPatchSamples));
    // The limits above come first so that the product is small and not negative: a patch count of
    // 16 requires exactly 256 patches.
    if (m_Patches.size() != size_t(m_PatchCount) * size_t(m_PatchCount))
        return fail(FormatString("%zu detail patches for %d x %d.", m_Patches.size(), m_PatchCount, m_PatchCount));
    // Every layer of a patch holds one count per sample. With 16 samples a side that is 256 counts
    // a layer, so 768 counts call for 3 layer indices. A patch without counts passes whatever its
    // layers.
    for (size_t i = 0; i < m_Patches.size(); ++i)
        if (m_Patches[i].layerIndices.size() != m_Patches[i].numberOfObjects.size() / std::max<size_t>(1, size_t(m_PatchSamples) * m_PatchSamples) &&
            !m_Patches[i].numberOfObjects.empty())
            return fail(FormatString("detail patch %zu holds %zu counts for %zu layers of %d x %d samples.", i,
                                     m_Patches[i].numberOfObjects.size(), m_Patches[i].layerIndices.size(), m_PatchSamples, m_PatchSamples));
    return true;
}

// ---- TerrainData --------------------------------------------------------------

TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase), m_Heightmap(this),
      m_Users(kMemTerrain)
{
}

TerrainData::~TerrainData() = default;

VELKO_IMPLEMENT_CLASS(TerrainData)

template <class TransferFunction> void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase");
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase");
    transfer.Transfer(m_Heightmap, "m_Heightmap");
    // Only reading transfers wake the data, after every field has arrived; writing leaves the
    // object unchanged.
    if constexpr (TransferFunction::IsReading())
        AwakeAfterRead();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

void TerrainData::CleanupBeforeDestroy()
{
    // Comes first, while the heightmap and databases are still intact: a TerrainCollider reacts by
    // removing itself from the heightmap.
    NotifyUsers(kTerrainWillBeDestroyed);
    m_SplatDatabase.CleanupBeforeDelete();
    m_TreeDatabase.CleanupBeforeDelete();
    m_DetailDatabase.CleanupBeforeDelete();
    Super::CleanupBeforeDestroy();
}

// Returns whether the stored data was usable. The first failed check ends the testing, so one
// error is logged even when several parts are bad, and the heightmap, splats and details are then
// emptied together. Trees are not part of this check.
bool TerrainData::ValidateStoredData()
{
    std::string error;
    const char* name = GetName();
    if (!m_Heightmap.Validate(name, &error) || !m_SplatDatabase.Validate(name, &error) || !m_DetailDatabase.Validate(name, &error))
    {
        ErrorStringObject(error.c_str(), GetInstanceID());
        // What cannot be trusted is dropped whole; the rest of the scene goes on.
        m_Heightmap.Clear();
        m_SplatDatabase.m_Splats.clear();
        m_SplatDatabase.m_AlphaTextures.clear();
        // Resolutions are brought into range rather than zeroed, so the emptied database passes
        // its own Validate: 8 becomes 16 and 10000 becomes 4096.
        m_SplatDatabase.m_AlphamapResolution = std::clamp(m_SplatDatabase.m_AlphamapResolution, 16, kTerrainMaxMapResolution);
        m_SplatDatabase.m_BaseMapResolution = std::clamp(m_SplatDatabase.m_BaseMapResolution, 16, kTerrainMaxMapResolution);
        m_DetailDatabase.m_Patches.clear();
        // Zero patches a side matches the empty list; a count left at its old value would break
        // the rule that the list holds its square.
        m_DetailDatabase.m_PatchCount = 0;
        m_DetailDatabase.m_PatchSamples = std::clamp(m_DetailDatabase.m_PatchSamples, 1, kTerrainMaxPatchSamples);
        return false;
    }
    return true;
}

void TerrainData::AwakeAfterRead()
{
    // Must precede the calls below, which would otherwise work on unchecked sizes. The result is
    // not needed, as failed data has already been emptied.
    ValidateStoredData();
    m_SplatDatabase.AwakeAfterRead();
    m_DetailDatabase.m_RefreshMark = true;
    m_DetailDatabase.SetDirty();
}

void TerrainData::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_SplatDatabase.AwakeAfterLoad();
    m_DetailDatabase.AwakeAfterLoad(int(mode));
    m_TreeDatabase.RefreshPrototypes();
    // Sent after the splats, details and tree prototypes are ready, so users that rebuild at once
    // find them current.
    NotifyUsers(kTerrainFlushEverythingImmediately);
    m_Heightmap.AwakeAfterLoad();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTreeInstances();
    m_DetailDatabase.RemoveInvalidLayers();
}

// Finds the first position whose ID is not less than the given one. In {3, 7, 9}, ID 7 gives 1 and
// ID 10 gives 3, the list's size, so callers must test the position before reading there.
size_t TerrainData::LowerBound(int32_t id) const
{
    size_t first = 0, count = m_Users.size();
    while (count > 0)
    {
        const size_t half = count / 2;
        if (m_Users[first + half] < id)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    return first;
}

bool TerrainData::RegisterUser(GameObject* user)
{
    const int32_t id = TerrainUserID(user);
    const size_t at = LowerBound(id);
    // An ID already present is refused, so one UnregisterUser call undoes a registration however
    // often it was repeated.
    if (at < m_Users.size() && m_Users[at] == id)
        return false;
    // Inserting at the lower bound keeps the list sorted, which the binary search relies on.
    m_Users.insert(m_Users.begin() + at, id);
    return true;
}

bool TerrainData::UnregisterUser(GameObject* user)
{
    const int32_t id = TerrainUserID(user);
    const size_t at = LowerBound(id);
    // Either the search ran off the end or it stopped at a larger ID; both mean the user was not
    // registered.
    if (at >= m_Users.size() || m_Users[at] != id)
        return false;
    m_Users.erase(m_Users.begin() + at);
    return true;
}

bool TerrainData::IsUsedBy(const GameObject* user) const
{
    const int32_t id = TerrainUserID(user);
    const size_t at = LowerBound(id);
    return at < m_Users.size() && m_Users[at] == id;
}

void TerrainData::NotifyUsers(int32_t flags)
{
    // A handler may register or unregister users: walk a copy.
    dynamic_array<int32_t> users(m_Users);
    for (int32_t id : users)
    {
        PPtr<GameObject> reference;
        reference.SetInstanceID(id);
        GameObject* user = reference;
        // The ID may no longer lead to an object, for instance when an earlier handler destroyed
        // it; that user is passed over.
        if (user == nullptr)
            continue;
        // The Terrain is called directly and first, so it knows of the change before any handler
        // of the message below runs.
        if (Terrain* terrain = user->QueryComponent<Terrain>())
            terrain->OnTerrainChanged(flags);
        MessageData data;
        data.SetInt(flags);
        user->SendMessageAny(kOnTerrainChanged, data);
    }
}
