// The occlusion kit on its own: its stored form and the visibility query.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Occlusion/OcclusionKit.h"
#include "tests/Platform/Occlusion/OcclusionRoom.h"

namespace OcclusionKitTestsFile
{
using namespace OcclusionRoom;

// The comparison is made on bytes: what was read is written a second time, so a stored field that
// Read drops or alters shows up as a difference.
TEST(OcclusionKit, TheStoredFormReadsBackAsItWasWritten)
{
    const OcclusionKit::Data data = RoomData();
    // There is one cell, so 0 is the room, and 1, equal to the cell count, stands for the outside.
    EXPECT_EQ(data.portals[0].cellA, 0);
    EXPECT_EQ(data.portals[0].cellB, 1) << "the door opens onto the outside";
    const std::vector<uint8_t> bytes = OcclusionKit::Write(data);
    OcclusionKit::Data read;
    std::string error;
    ASSERT_TRUE(OcclusionKit::Read(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_EQ(OcclusionKit::Write(read), bytes);
}

TEST(OcclusionKit, BadDataIsRefusedWithItsReason)
{
    const std::vector<uint8_t> good = OcclusionKit::Write(RoomData());
    // Each row spoils a good buffer in one way: keep is how many leading bytes are passed on, at
    // is the byte to overwrite, and reason is text the error must contain. Only the version row
    // expects the deprecated flag.
    const struct
    {
        const char* what;
        size_t at;
        uint8_t value;
        size_t keep;
        const char* reason;
        bool deprecated;
    } cases[] = {
        {"truncated", 0, 0, good.size() - 1, "bytes where its counts need", false},
        {"no header", 0, 'X', good.size(), "no header", false},
        {"another version", 4, 7, good.size(), "version 7", true},
        {"a huge count", 11, 0xFF, good.size(), "too many", false},
        // The portal's second cell (at 20 + 24 + 28) names cell 9 of 1.
        {"a portal to no cell", 20 + 24 + 28, 9, good.size(), "does not exist", false},
        // The cell's min x becomes NaN.
        {"a bad number", 23, 0x7F, good.size(), "bad box", false},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(c.keep));
        // A value of 0 means the row overwrites nothing, which is how the truncated row changes
        // only the length.
        if (c.at < bytes.size() && c.value != 0)
            bytes[c.at] = c.value;
        // The cell's min x, -5, is stored as 00 00 A0 C0 from byte 20. With 0x7F at 23 and 0xC0 at
        // 22 it reads as 0x7FC00000, a quiet NaN.
        if (std::string(c.what) == "a bad number")
            bytes[22] = 0xC0;
        OcclusionKit::Data out;
        std::string error;
        bool deprecated = false;
        EXPECT_FALSE(OcclusionKit::Read(bytes.data(), bytes.size(), out, error, &deprecated)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(deprecated, c.deprecated) << c.what;
    }
}

// The same boxes are asked about from both sides of the door. The straddling box spans z 8 to 12
// while the room begins at z 10, so part of it lies on each side and it stays visible in all four
// cases.
TEST(OcclusionKit, AClosedDoorHidesWhatLiesOnlyInTheRoom)
{
    const OcclusionKit::Data data = RoomData();
    const float outside[3] = {0, 1, 0};
    const float inRoom[3] = {0, 1, 12};
    OcclusionKit::GateStates closed, open;
    closed.Set(0, false);
    open.Set(0, true);
    const OcclusionKit::Box straddling = MakeBox(4, 0, 8, 6, 1, 12);
    const OcclusionKit::Box insideBox = data.objects[0].box;
    const OcclusionKit::Box outsideBox = MakeBox(-1, 0, 3, 1, 1, 4);
    const struct
    {
        const float* camera;
        const OcclusionKit::GateStates* gates;
        bool room, inside, straddles, out;
    } cases[] = {
        {outside, &closed, false, false, true, true},
        {outside, &open, true, true, true, true},
        {inRoom, &closed, true, true, true, false},
        {inRoom, &open, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        OcclusionKit::Visibility v;
        OcclusionKit::Query(data, c.gates, c.camera, nullptr, 0, v);
        EXPECT_EQ(v.visibleCells[0] != 0, c.room);
        EXPECT_EQ(OcclusionKit::IsBoxVisible(data, v, insideBox), c.inside);
        EXPECT_EQ(OcclusionKit::IsBoxVisible(data, v, straddling), c.straddles);
        EXPECT_EQ(OcclusionKit::IsBoxVisible(data, v, outsideBox), c.out);
        // The room's single object is listed under the same conditions as its box is visible.
        EXPECT_EQ(v.objects.size(), c.inside ? 1u : 0u);
    }
    // A door the view does not hold leads nowhere.
    OcclusionKit::Plane behind;
    // Taken as normal dot point plus distance, the camera at z 0 gives 5 but the door's near face
    // at z 9.9 gives -4.9, so the open door falls outside the view.
    behind.normal[2] = -1;
    behind.distance = 5;
    OcclusionKit::Visibility v;
    OcclusionKit::Query(data, &open, outside, &behind, 1, v);
    EXPECT_EQ(v.visibleCells[0], 0);
}
} // namespace OcclusionKitTestsFile
