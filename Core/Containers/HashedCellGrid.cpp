/*
 * A position is reduced to a cell, the cell is hashed, and the direction index is XORed into the
 * hash to form the map key that Insert and Lookup share. The cell size is not stored, so a lookup
 * must pass the size used for the insert. Two hash values serve as the map's empty and deleted
 * markers, and both methods turn such keys away before they reach the map.
 */
#include "Core/Containers/HashedCellGrid.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Core/Hash/MurmurHash.h"

namespace
{
// Saturates at the int32 limits; NaN gives 0.
int32_t FloorToInt32Saturated(float value)
{
    float floored = std::floor(value);
    if (floored != floored)
        return 0;
    // 2^31 is exact as a float while the int32 maximum is not, and casting a value outside the
    // int32 range would be undefined.
    if (floored >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (floored <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(floored);
}
} // namespace

CellGrid::CellGrid()
{
    const int32_t farthest[3] = {2147483647, 2147483647, 2147483647};
    const int32_t origin[3] = {0, 0, 0};
    // Direction index 0 leaves a hash unchanged, so a +x record in the origin cell has the deleted
    // marker as its key and is never stored.
    m_EmptyKey = HashCell(farthest);
    m_DeletedKey = HashCell(origin);
    // dense_hash_map needs its empty key before the first insert.
    m_Map.set_empty_key(m_EmptyKey);
    m_Map.set_deleted_key(m_DeletedKey);
}

void CellGrid::GetCell(const float position[3], float cellSize, int32_t cell[3])
{
    // With cellSize 2, position (5, 5, -1) divides to 2.5, 0.625 and -0.5 and gives cell (2, 0,
    // -1); truncating instead would merge the cells on both sides of zero.
    cell[0] = FloorToInt32Saturated(position[0] / cellSize);
    cell[1] = FloorToInt32Saturated(position[1] / (4.0f * cellSize));
    cell[2] = FloorToInt32Saturated(position[2] / cellSize);
}

uint32_t CellGrid::GetDirectionIndex(const float direction[3])
{
    float ax = std::fabs(direction[0]);
    float ay = std::fabs(direction[1]);
    float az = std::fabs(direction[2]);
    // A zero vector passes this test and gives 1, as its x is not above 0.
    if (ax >= ay && ax >= az)
        return direction[0] > 0.0f ? 0 : 1;
    if (ay >= az)
        return direction[1] > 0.0f ? 2 : 3;
    return direction[2] > 0.0f ? 4 : 5;
}

uint64_t CellGrid::HashCell(const int32_t cell[3])
{
    // The three coordinates as 12 little-endian bytes.
    uint8_t bytes[12];
    std::memcpy(bytes, cell, sizeof(bytes));
    return MurmurHash64(bytes, sizeof(bytes), kHashSeed);
}

uint64_t CellGrid::ComputeKey(const float position[3], const float direction[3], float cellSize)
{
    int32_t cell[3];
    GetCell(position, cellSize, cell);
    // The index is 0 to 5, so only the low three bits change and the six directions of a cell get
    // six different keys.
    return HashCell(cell) ^ GetDirectionIndex(direction);
}

bool CellGrid::Insert(const float position[3], const float direction[3], const float payload[4], int32_t value0, int32_t value1,
                      float cellSize)
{
    uint64_t key = ComputeKey(position, direction, cellSize);
    // The map's own marker keys cannot hold a record; the caller simply
    // recomputes its result next time.
    if (IsMarker(key))
        return false;

    CellGridRecord record;
    std::memcpy(record.payload, payload, sizeof(record.payload));
    record.value0 = value0;
    record.value1 = value1;

    m_Map.resize(m_Map.size() + 1);
    size_t sizeBefore = m_Map.size();
    std::pair<Map::iterator, bool> inserted = m_Map.insert(CellGridEntry(key, record));
    // An unchanged size means the key was already present. The map's insert leaves an existing
    // record alone, so it is overwritten below.
    if (m_Map.size() > sizeBefore)
        return true;

    Map::iterator it = inserted.first;
    if (it == m_Map.end())
        it = m_Map.find(key);
    if (it == m_Map.end())
        return false;
    it->second = record;
    return true;
}

bool CellGrid::Lookup(const float position[3], const float direction[3], float payload[4], int32_t& value0, int32_t& value1,
                      float cellSize) const
{
    uint64_t key = ComputeKey(position, direction, cellSize);
    if (IsMarker(key))
        return false;
    Map::const_iterator it = m_Map.find(key);
    // On a miss the output arguments keep their old values.
    if (it == m_Map.end())
        return false;
    std::memcpy(payload, it->second.payload, sizeof(it->second.payload));
    value0 = it->second.value0;
    value1 = it->second.value1;
    return true;
}
