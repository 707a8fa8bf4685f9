/*
 * Checks the binary tile format from the reading side: a small grid tile is written, held as plain
 * bytes, then lengthened, byte-swapped or damaged and handed to the validator, the endian swaps
 * and the mesh. The sizes and offsets used here follow one layout: a 72-byte header, then
 * vertices, polygons, polygon details, detail triangles and tree nodes. The byte vectors stay with
 * the tests, which pass 0 as the flags to addTile. The first-byte checks expect a little-endian
 * machine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Simulation/Navigation/NavMesh.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace NavMeshTileTestsFile
{
using namespace NavTestMeshes;

// The copy lets tests resize, poke and compare a tile with vector operations; the written blob is
// freed on return.
std::vector<unsigned char> Bytes(const NavTileWriterInput& in)
{
    int size = 0;
    Blob blob = WriteBlob(in, size);
    return std::vector<unsigned char>(blob.get(), blob.get() + size);
}

NavTileHeader HeaderOf(const std::vector<unsigned char>& bytes)
{
    NavTileHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

TEST(NavMeshTile, SizeFollowsTheCountsAndEmptyTilesAreWellFormed)
{
    std::vector<unsigned char> empty(sizeof(NavTileHeader), 0);
    NavTileHeader h{};
    h.magic = kNavTileMagic;
    h.version = kNavTileVersion;
    std::memcpy(empty.data(), &h, sizeof h);
    EXPECT_EQ(NavTileDataSize(h), 72);
    EXPECT_TRUE(NavMeshDataSwapEndian(empty.data(), 72));
    EXPECT_TRUE(NavTileContentsAreValid(empty.data(), 72, nullptr));

    const std::vector<unsigned char> noTree = Bytes(GridTile(0, 0, 4.0f, 2, 0.0f, {}, false));
    const NavTileHeader t = HeaderOf(noTree);
    EXPECT_EQ(t.bvNodeCount, 0);
    // Two cells a side give 9 vertices of 12 bytes, 4 polygons of 32, 4 detail records of 12 and
    // two 8-byte triangles for each quad: 72 + 108 + 128 + 48 + 64 = 420.
    EXPECT_EQ(int64_t(noTree.size()), 72 + 12 * 9 + 32 * 4 + 12 * 4 + 8 * 8);
    EXPECT_TRUE(NavTileContentsAreValid(noTree.data(), int(noTree.size()), nullptr));

    // One byte longer than the counts give: refused by the swap and by the mesh.
    std::vector<unsigned char> longer = noTree;
    longer.push_back(0);
    std::vector<unsigned char> before = longer;
    EXPECT_FALSE(NavMeshDataSwapEndian(longer.data(), int(longer.size())));
    // A refused swap has to leave the buffer as it was, since a half-reversed tile could be
    // neither read nor swapped back.
    EXPECT_EQ(longer, before);
    Mesh mesh = MakeMesh(4.0f);
    EXPECT_EQ(mesh->addTile(longer.data(), int(longer.size()), 0, 1, nullptr), kNavFailure);
}

TEST(NavMeshTile, SwappingTwiceGivesTheSameBytesAndOnlyTheTwoOrdersAreSwapped)
{
    const std::vector<unsigned char> native = Bytes(GridTile(3, -2, 4.0f, 3, 1.5f));
    std::vector<unsigned char> bytes = native;
    // The data swap takes its counts from the header, so the header is reversed last here and
    // first on the way back.
    ASSERT_TRUE(NavMeshDataSwapEndian(bytes.data(), int(bytes.size())));
    ASSERT_TRUE(NavMeshHeaderSwapEndian(bytes.data()));
    EXPECT_NE(bytes, native);
    EXPECT_EQ(bytes[0], 0x44); // the other order begins with 'D'
    // The data swap needs a native header.
    EXPECT_FALSE(NavMeshDataSwapEndian(bytes.data(), int(bytes.size())));
    ASSERT_TRUE(NavMeshHeaderSwapEndian(bytes.data()));
    ASSERT_TRUE(NavMeshDataSwapEndian(bytes.data(), int(bytes.size())));
    EXPECT_EQ(bytes, native);
    EXPECT_EQ(native[0], 0x56); // a little-endian blob begins with 'V'

    // Magic reversed but version native: neither order.
    std::vector<unsigned char> mixed = native;
    const uint32_t reversedMagic = 0x56414E44u;
    std::memcpy(mixed.data(), &reversedMagic, 4);
    const std::vector<unsigned char> untouched = mixed;
    EXPECT_FALSE(NavMeshHeaderSwapEndian(mixed.data()));
    EXPECT_EQ(mixed, untouched);
}

// Damaged blobs: each is refused with its status and the mesh keeps working.
TEST(NavMeshTile, DamagedBlobsAreRefusedAndTheMeshKeepsWorking)
{
    const std::vector<unsigned char> good = Bytes(GridTile(0, 0, 4.0f, 2));
    // Worked out, polygons start at 180, details at 308, triangles at 356 and tree nodes at 420.
    const size_t polys = 72 + 12 * 9, details = polys + 32 * 4, tris = details + 12 * 4, nodes = tris + 8 * 8;
    auto poke16 = [](std::vector<unsigned char>& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); };
    auto poke32 = [](std::vector<unsigned char>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    // Several cases sit just past a limit: vertex 9 of 0 to 8, corner 4 of a quad, tree leaf 4 of
    // polygons 0 to 3. Detail record 3 moved to triangle 7 still needs two, so it would run to 9
    // where there are 8.
    struct Case
    {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        NavStatusCode status;
        // A fragment to look for in the message, or null where the text is not checked.
        const char* reason;
    } cases[] = {
        {"truncated", [](auto& b) { b.resize(b.size() - 8); }, kNavFailure, nullptr},
        {"header only", [](auto& b) { b.resize(40); }, kNavFailure | kNavInvalidParam, nullptr},
        {"wrong magic", [&](auto& b) { poke32(b, 0, 0x12345678u); }, kNavFailure | kNavWrongMagic, "wrong magic"},
        {"wrong version", [&](auto& b) { poke32(b, 4, 15); }, kNavFailure | kNavWrongVersion, "wrong version"},
        {"negative count", [&](auto& b) { poke32(b, 36, 0xFFFFFFFFu); }, kNavFailure, "size"},
        {"vertex past its array", [&](auto& b) { poke16(b, polys + 32 + 2, 9); }, kNavFailure | kNavInvalidParam,
         "polygon 1 names a vertex"},
        {"neighbour past its array", [&](auto& b) { poke16(b, polys + 12, 5); }, kNavFailure | kNavInvalidParam,
         "polygon 0 names a neighbour"},
        {"border of a corner side", [&](auto& b) { poke16(b, polys + 12, 0x8001); }, kNavFailure | kNavInvalidParam, "border edge"},
        {"seven corners", [&](auto& b) { b[polys + 28] = 7; }, kNavFailure | kNavInvalidParam, "vertex count"},
        {"area 32", [&](auto& b) { b[polys + 29] = 32; }, kNavFailure | kNavInvalidParam, "area"},
        {"detail triangles past their array", [&](auto& b) { poke32(b, details + 12 * 3 + 4, 7); }, kNavFailure | kNavInvalidParam,
         "polygon detail 3"},
        {"detail corner it does not have", [&](auto& b) { poke16(b, tris + 2, 4); }, kNavFailure | kNavInvalidParam, "triangle naming"},
        {"tree leaf past the polygons", [&](auto& b) { poke32(b, nodes + 16 + 12, 4); }, kNavFailure | kNavInvalidParam, "node 1"},
        {"tree skip past its end", [&](auto& b) { poke32(b, nodes + 12, uint32_t(-40)); }, kNavFailure | kNavInvalidParam, "skips"},
        {"column beyond the grid", [&](auto& b) { poke32(b, 8, 0x80000000u); }, kNavFailure | kNavInvalidParam, "beyond the grid"},
        {"bounds not finite", [&](auto& b) { poke32(b, 56, 0x7FC00000u); }, kNavFailure | kNavInvalidParam, "bounds"},
    };
    Mesh mesh = MakeMesh(4.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so one damage cannot hide another. The mesh is shared
        // and has to be empty after each refusal.
        std::vector<unsigned char> bad = good;
        c.damage(bad);
        std::string reason;
        EXPECT_FALSE(NavTileContentsAreValid(bad.data(), int(bad.size()), &reason));
        if (c.reason != nullptr)
        {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        EXPECT_EQ(mesh->addTile(bad.data(), int(bad.size()), 0, 1, nullptr), c.status);
        EXPECT_EQ(mesh->getTileCount(), 0);
    }
    std::vector<unsigned char> copy = good;
    NavRef ref = 0;
    ASSERT_EQ(mesh->addTile(copy.data(), int(copy.size()), 0, 1, &ref), kNavSuccess);
    // The point is the middle of the first 2 by 2 cell, so a mesh that still works finds a polygon
    // there.
    EXPECT_NE(mesh->findNearestPoly(Vector3f(1, 0, 1), Vector3f(1, 1, 1), nullptr), 0u);
    // The mesh is declared before the copy and outlives it, so the tile is taken out while its
    // bytes still exist.
    EXPECT_EQ(mesh->removeTile(ref, nullptr, nullptr), kNavSuccess);
}
} // namespace NavMeshTileTestsFile
