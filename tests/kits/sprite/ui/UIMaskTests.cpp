// The sprite UI's mask rectangle: geometry, collider box and reshaping.
#include <gtest/gtest.h>

#include "kits/sprite/ui/vexoUIMask.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace UIMaskTestsFile
{
using namespace SpriteKitTestSupport;

// The mesh, its bounds and the collider all come out of one FillMesh call, so a change to the size
// or anchor must be followed by a new call.
TEST(UIMask, ACentredRectangleLiesInFrontOfItsObject)
{
    vexoUIMask mask;
    mask.size = Vector2(2, 1);
    const vexoUIMask::Geometry g = mask.FillMesh();
    // Size 2 by 1 about a centred origin gives x of -1 and 1 and y of -0.5 and 0.5; the order is
    // bottom row first, left before right.
    ExpectVec(g.vertices[0], Vector3(-1, -0.5f, -1));
    ExpectVec(g.vertices[1], Vector3(1, -0.5f, -1));
    ExpectVec(g.vertices[2], Vector3(-1, 0.5f, -1));
    ExpectVec(g.vertices[3], Vector3(1, 0.5f, -1));
    ExpectVec(g.bounds.center(), Vector3(0, 0, 0));
    ExpectVec(g.bounds.size(), Vector3(2, 1, 0));
    ExpectVec(g.colliderCenter, Vector3(0, 0, -1));
    ExpectVec(g.colliderSize, Vector3(2, 1, 0.0002f));
    mask.anchor = static_cast<Anchor>(11);
    ExpectVec(mask.Origin(), Vector2(0, 0));
    mask.anchor = Anchor::UpperRight;
    // The origin is the lower left corner relative to the object, so an upper right anchor puts it
    // a full size away.
    ExpectVec(mask.Origin(), Vector2(-2, -1));
}

TEST(UIMask, ReshapingKeepsTheAnchorsSideInPlace)
{
    struct Case
    {
        Anchor anchor;
        Vector2 size;
        Vector3 dMin, dMax;
        Vector2 newSize;
        Vector3 offset;
    } cases[] = {
        {Anchor::LowerLeft, Vector2(2, 1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector2(3, 1), Vector3(0, 0, 0)},
        {Anchor::MiddleCenter, Vector2(2, 1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector2(3, 1), Vector3(0.5f, 0, 0)},
        {Anchor::MiddleCenter, Vector2(0, 0), Vector3(-1, -2, 3), Vector3(1, 1, 0), Vector2(2, 3), Vector3(-1, -2, 0)},
    };
    for (const Case& c : cases)
    {
        vexoUIMask mask;
        mask.anchor = c.anchor;
        mask.size = c.size;
        // Growing a width of 2 by 1 on the right moves a centred mask by half, 0.5. A mask of zero
        // size takes dMin's x and y as its offset instead, and z is dropped.
        ExpectVec(mask.ReshapeBounds(c.dMin, c.dMax), c.offset);
        ExpectVec(mask.size, c.newSize);
    }
}
} // namespace UIMaskTestsFile
