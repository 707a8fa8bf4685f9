/*
 * Ties the baked asset to the navigation mesh and converts tile blobs between byte orders. In both
 * directions the data is swapped while the header is in the machine's order, so the two steps
 * cannot trade places.
 */
#include "Runtime/Simulation/Navigation/NavMeshData.h"

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

NavMeshData::NavMeshData(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
NavMeshData::~NavMeshData() = default;

void NavMeshData::CleanupBeforeDestroy()
{
    // The mesh reads the tile blobs in place, so the surfaces go before the asset's memory does.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnloadDataAsset(*this);
    Super::CleanupBeforeDestroy();
}

bool ConvertNavMeshTileToNative(std::vector<uint8_t>& data)
{
    // Shorter than a header: the mesh refuses it later, as any bad blob.
    if (data.size() < sizeof(NavTileHeader) || !NavMeshHeaderSwapEndian(data.data()))
    {
        ErrorString("!NavMeshHeaderSwapEndian (&data[0])");
        return false;
    }
    if (!NavMeshDataSwapEndian(data.data(), int(data.size())))
    {
        ErrorString("!NavMeshDataSwapEndian (&data[0], data.size ())");
        return false;
    }
    return true;
}

void ConvertNavMeshTileToOther(std::vector<uint8_t>& data)
{
    // A blob that is too short or fails the data step keeps its header unswapped.
    if (data.size() >= sizeof(NavTileHeader) && NavMeshDataSwapEndian(data.data(), int(data.size())))
        NavMeshHeaderSwapEndian(data.data());
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshData)
VELKO_IMPLEMENT_CLASS(NavMeshData)
