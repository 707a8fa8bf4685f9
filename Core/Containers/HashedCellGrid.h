#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "Core/Allocator/STLAllocator.h"

// The caller's record stored per cell and direction.
struct CellGridRecord
{
    float payload[4];
    int32_t value0;
    int32_t value1;
};

// Value type of the grid's map: key (cell hash XOR direction index), then the
// record.
typedef std::pair<const uint64_t, CellGridRecord> CellGridEntry;

// Sparse grid over world space keeping one record per occupied cell and
// dominant direction; the particle collision cache reuses ray results with
// it. Cells are stored only as a 64-bit hash of their coordinates, so two
// cells may in principle share a key. Not thread-safe.
class CellGrid
{
public:
    // Part of every key: changing it changes which records are found.
    static const uint64_t kHashSeed = 0xdeadbeef186726feull;

    CellGrid();

    // Stores the record, replacing the one under the same key; false when
    // nothing was stored.
    bool Insert(const float position[3], const float direction[3], const float payload[4], int32_t value0, int32_t value1, float cellSize);
    bool Lookup(const float position[3], const float direction[3], float payload[4], int32_t& value0, int32_t& value1,
                float cellSize) const;

    size_t GetSize() const { return m_Map.size(); }
    size_t GetBucketCount() const { return m_Map.bucket_count(); }

    // Cells are four times taller (y) than wide.
    static void GetCell(const float position[3], float cellSize, int32_t cell[3]);
    // Dominant axis and sign: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z; ties go to
    // x, then y.
    static uint32_t GetDirectionIndex(const float direction[3]);
    static uint64_t ComputeKey(const float position[3], const float direction[3], float cellSize);
    static uint64_t HashCell(const int32_t cell[3]);

private:
    // The bucket array comes from the "STL" label, 16-byte aligned; the
    // hash map wants the classic allocator typedefs.
    template <class T> struct BucketAllocator : stl_allocator<T, kMemSTL, 16>
    {
        typedef size_t size_type;
        typedef ptrdiff_t difference_type;
        typedef T* pointer;
        typedef const T* const_pointer;
        typedef T& reference;
        typedef const T& const_reference;
        template <class U> struct rebind
        {
            typedef BucketAllocator<U> other;
        };
        BucketAllocator() noexcept = default;
        template <class U> BucketAllocator(const BucketAllocator<U>&) noexcept {}
        size_type max_size() const { return static_cast<size_type>(-1) / sizeof(T); }
    };

    // Keys are hashes already.
    struct KeyHash
    {
        size_t operator()(uint64_t key) const { return static_cast<size_t>(key); }
    };

    typedef google::dense_hash_map<uint64_t, CellGridRecord, KeyHash, std::equal_to<uint64_t>, BucketAllocator<CellGridEntry>> Map;

    bool IsMarker(uint64_t key) const { return key == m_EmptyKey || key == m_DeletedKey; }

    Map m_Map;
    uint64_t m_EmptyKey;
    uint64_t m_DeletedKey;
};
