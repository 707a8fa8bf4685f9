/*
 * Answers lookups between renderers, realtime GI systems, atlases and terrain chunks over four
 * stored lists that refer to each other by index. Renderer lookups go through a sorted index of
 * instance IDs, which has to be built after the renderer list is filled or changed; system and
 * terrain lookups scan their lists. Stored indices are checked before they are followed, and a
 * miss gives null, -1, false or a default hash. Returned pointers point into the lists, so they
 * last only until the list is resized.
 */
#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"

#include <algorithm>

#include "Runtime/Rendering/Renderers/BaseRenderer.h"

void GISceneMapping::BuildRendererIndex()
{
    m_RendererIndex.clear();
    m_RendererIndex.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.emplace_back(m_Renderers[i].renderer.GetInstanceID(), int32_t(i));
    // Stable: of a duplicated ID the earliest record stays.
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Keeps the first entry of each run: IDs 7, 3, 7 sort to (3,1), (7,0), (7,2), and (7,2) is
    // dropped.
    m_RendererIndex.erase(
        std::unique(m_RendererIndex.begin(), m_RendererIndex.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        m_RendererIndex.end());
    m_RendererIndex.shrink_to_fit();
}

// Binary search, so it relies on the order BuildRendererIndex leaves. The list is public and may
// have shrunk since then, hence the range check on the record index.
const GIRendererInformation* GISceneMapping::FindRendererInformation(int32_t instanceID) const
{
    auto it = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), instanceID,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
    if (it == m_RendererIndex.end() || it->first != instanceID || size_t(it->second) >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[size_t(it->second)];
}

const GIRendererInformation* GISceneMapping::GetRendererOfSystem(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return nullptr;
    const uint32_t first = m_Systems[size_t(systemIndex)].rendererIndex;
    // Stored data may name a renderer past the list.
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

uint32_t GISceneMapping::GetRendererCountOfSystem(int systemIndex) const
{
    if (systemIndex < 0 || size_t(systemIndex) >= m_Systems.size())
        return 0;
    return m_Systems[size_t(systemIndex)].rendererSize;
}

// A renderer without a system has systemId -1 and gets the default hash, just as an unknown ID
// does.
GIHash128 GISceneMapping::GetInputSystemHashOfRenderer(int32_t instanceID) const
{
    const GIRendererInformation* record = FindRendererInformation(instanceID);
    if (record == nullptr || record->systemId < 0 || size_t(record->systemId) >= m_Systems.size())
        return GIHash128();
    return m_Systems[size_t(record->systemId)].inputSystemHash;
}

// Gives 0 when the first system or its renderer can't be found, so callers test for that renderer
// separately; otherwise a lookup of ID 0 would match a broken record.
int32_t GISceneMapping::TerrainOfChunks(const GITerrainChunksInformation& chunks) const
{
    const GIRendererInformation* first = GetRendererOfSystem(chunks.firstSystemId);
    return first != nullptr ? first->renderer.GetInstanceID() : 0;
}

// Terrains are tried first: the hash comes from the first renderer of the first chunk system,
// whichever chunk the caller has in mind. Other IDs go through the renderer index.
GIHash128 GISceneMapping::GetInstanceHash(int32_t instanceID) const
{
    int firstSystem = 0, nx = 0, ny = 0;
    if (FindTerrainChunks(instanceID, firstSystem, nx, ny))
        if (const GIRendererInformation* first = GetRendererOfSystem(firstSystem))
            return first->instanceHash;
    const GIRendererInformation* record = FindRendererInformation(instanceID);
    return record != nullptr ? record->instanceHash : GIHash128();
}

// The first matching record wins, and the outputs are left untouched when none does.
bool GISceneMapping::FindTerrainChunks(int32_t terrainID, int& firstSystemId, int& numChunksInX, int& numChunksInY) const
{
    for (const GITerrainChunksInformation& chunks : m_TerrainChunks)
        if (TerrainOfChunks(chunks) == terrainID && GetRendererOfSystem(chunks.firstSystemId) != nullptr)
        {
            firstSystemId = chunks.firstSystemId;
            numChunksInX = chunks.numChunksInX;
            numChunksInY = chunks.numChunksInY;
            return true;
        }
    return false;
}

bool GISceneMapping::GetTerrainChunkUVST(int32_t terrainID, const GIHash128& inputSystemHash, Vector4f& uvst) const
{
    for (const GITerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const int nx = chunks.numChunksInX, ny = chunks.numChunksInY;
        // The counts are divisors below, so a record with a zero or negative count is passed over.
        if (nx <= 0 || ny <= 0 || GetRendererOfSystem(chunks.firstSystemId) == nullptr || TerrainOfChunks(chunks) != terrainID)
            continue;
        for (int j = 0; j < nx * ny; ++j)
        {
            // Added in 64 bits so that a large stored first index can't overflow; leaving the
            // system list ends this record, and the next one is still tried.
            const int64_t system = int64_t(chunks.firstSystemId) + j;
            if (system < 0 || size_t(system) >= m_Systems.size())
                break;
            if (m_Systems[size_t(system)].inputSystemHash == inputSystemHash)
            {
                // Scale, then offset, of chunk j in the whole terrain. With 4 by 2 chunks, j = 5
                // is column 1 of row 1, giving scale (0.25, 0.5) and offset (0.25, 0.5).
                uvst = Vector4f(1.0f / float(nx), 1.0f / float(ny), float(j % nx) / float(nx), float(j / nx) / float(ny));
                return true;
            }
        }
    }
    return false;
}

// Matches the hash of a terrain's first chunk system only; the hash of a later chunk gives false.
bool GISceneMapping::GetTerrainChunkCounts(const GIHash128& inputSystemHash, int& numChunksInX, int& numChunksInY) const
{
    for (const GITerrainChunksInformation& chunks : m_TerrainChunks)
        if (chunks.firstSystemId >= 0 && size_t(chunks.firstSystemId) < m_Systems.size() &&
            m_Systems[size_t(chunks.firstSystemId)].inputSystemHash == inputSystemHash)
        {
            numChunksInX = chunks.numChunksInX;
            numChunksInY = chunks.numChunksInY;
            return true;
        }
    return false;
}

// When systems share an input hash, the one with the lowest index is returned.
int GISceneMapping::FindSystemIndexByInputHash(const GIHash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return int(i);
    return -1;
}

const GISystemInformation* GISceneMapping::FindSystemByInputHash(const GIHash128& hash) const
{
    const int index = FindSystemIndexByInputHash(hash);
    return index >= 0 ? &m_Systems[size_t(index)] : nullptr;
}

bool GISceneMapping::HasRadiositySystem(const GIHash128& hash) const
{
    return std::any_of(m_Systems.begin(), m_Systems.end(), [&hash](const GISystemInformation& s) { return s.radiositySystemHash == hash; });
}

// Entry i belongs to system i, so duplicate hashes are kept and earlier contents of the output are
// replaced.
void GISceneMapping::GetRadiositySystemHashes(std::vector<GIHash128>& out) const
{
    out.resize(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

// Accepts null, which lets the result of a failed system search be passed straight in.
const GISystemAtlasInformation* GISceneMapping::GetSystemAtlas(const GISystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const GISystemAtlasInformation* GISceneMapping::FindSystemAtlasByInputHash(const GIHash128& hash) const
{
    return GetSystemAtlas(FindSystemByInputHash(hash));
}

Vector4f GISceneMapping::GetDynamicLightmapST(const BaseRenderer* renderer, const GIRendererInformation& record) const
{
    const Vector4f& st = record.dynamicLightmapSTInSystem;
    // The renderer keeps a placement of its own when it has a realtime lightmap.
    if (renderer == nullptr || renderer->GetLightmapIndex(1) < 0)
        return st;
    const Vector4f& own = renderer->GetLightmapST(1);
    // Both scales are divisors below, so a zero in either falls back to the stored placement.
    if (own.x == 0.0f || own.y == 0.0f)
        return st;
    // Undoes the renderer's own placement and then applies the stored one, so that applying both
    // in turn lands where the stored one alone would. In x, stored scale 0.5 and offset 0.25 with
    // own scale 0.25 and offset 0.5 give scale 2 and offset -0.75: u = 1 goes to 0.75 by the own
    // placement, then to 2 * 0.75 - 0.75 = 0.75, the same as 0.5 + 0.25.
    return Vector4f(st.x / own.x, st.y / own.y, st.z - st.x * own.z / own.x, st.w - st.y * own.w / own.y);
}
