#pragma once

#include "Platform/Occlusion/OcclusionKit.h"

// The occlusion data the kit's tests and the cameras' occlusion tests share.
namespace OcclusionRoom
{
inline OcclusionKit::Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    OcclusionKit::Box b;
    b.min[0] = x0, b.min[1] = y0, b.min[2] = z0;
    b.max[0] = x1, b.max[1] = y1, b.max[2] = z1;
    return b;
}

// A room from z 10 to 20 with a door in its near wall, and one object in it.
inline OcclusionKit::Data RoomData()
{
    OcclusionKit::Data data;
    data.cells.push_back({MakeBox(-5, 0, 10, 5, 4, 20)});
    OcclusionKit::Portal door;
    door.box = MakeBox(-1, 0, 9.9f, 1, 3, 10.1f);
    door.userID = 1;
    data.portals.push_back(door);
    OcclusionKit::StaticObject inside;
    inside.box = MakeBox(-0.5f, 0, 14.5f, 0.5f, 1, 15.5f);
    inside.userID = 0;
    data.objects.push_back(inside);
    OcclusionKit::AssignPortalCells(data);
    return data;
}
} // namespace OcclusionRoom
