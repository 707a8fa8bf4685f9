// Occlusion data as a scene stores it: the reader, and a query over what
// it read. Data that reads must write back to the same bytes and answer a
// query without reading past its cells, portals or objects.
#include <cstdlib>

#include "Platform/Occlusion/OcclusionKit.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OcclusionKit::Data read;
    std::string error;
    if (!OcclusionKit::Read(data, size, read, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (OcclusionKit::Write(read) != std::vector<uint8_t>(data, data + size))
        std::abort();
    OcclusionKit::GateStates gates;
    for (size_t p = 0; p < read.portals.size(); ++p)
        gates.Set(int(p), (p % 2) == 0);
    const float camera[3] = {0, 1, 0};
    OcclusionKit::Visibility visibility;
    OcclusionKit::Query(read, &gates, camera, nullptr, 0, visibility);
    for (int32_t o : visibility.objects)
        if (o < 0 || size_t(o) >= read.objects.size())
            std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    OcclusionKit::Data data;
    OcclusionKit::Cell room;
    room.box.min[2] = 10;
    room.box.max[0] = room.box.max[1] = 4;
    room.box.max[2] = 20;
    data.cells.push_back(room);
    OcclusionKit::Portal door;
    door.box.min[2] = 9.9f;
    door.box.max[0] = door.box.max[1] = 1;
    door.box.max[2] = 10.1f;
    door.userID = 1;
    data.portals.push_back(door);
    OcclusionKit::StaticObject object;
    object.box = room.box;
    data.objects.push_back(object);
    OcclusionKit::AssignPortalCells(data);
    FuzzSeeds seeds;
    seeds.push_back(OcclusionKit::Write(data));
    seeds.push_back(std::vector<uint8_t>(seeds[0].begin(), seeds[0].begin() + 30));
    return seeds;
}
