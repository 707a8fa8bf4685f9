/*
 * Decides which cells and static objects a camera can see, and turns the cell and portal data into
 * bytes and back. AssignPortalCells stores indices into the cell list, so it has to run once the
 * cells are final and before Write or Query uses the portals. Query fills a Visibility in two
 * stages, first the reached cells and then the objects, and IsBoxVisible can test further boxes
 * against that same result. Combine joins the results of several queries over the same data. No
 * state is kept between calls: everything lives in the arguments.
 */
#include "Platform/Occlusion/OcclusionKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OcclusionKit
{
namespace
{
const char kOcclusionMagic[4] = {'V', 'O', 'C', 'L'};
constexpr size_t kOcclusionHeaderSize = 20;
constexpr size_t kOcclusionBoxSize = 24;

// Boxes that only share a face, edge or corner count as overlapping, so a flat portal lying
// exactly on a cell's wall still touches that cell.
bool Overlaps(const Box& a, const Box& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.max[k] < b.min[k] || b.max[k] < a.min[k])
            return false;
    return true;
}

bool Contains(const Box& outer, const Box& inner)
{
    for (int k = 0; k < 3; ++k)
        if (inner.min[k] < outer.min[k] || inner.max[k] > outer.max[k])
            return false;
    return true;
}

float Volume(const Box& b)
{
    return (b.max[0] - b.min[0]) * (b.max[1] - b.min[1]) * (b.max[2] - b.min[2]);
}

// Compares the signed distance of the box's centre with the box's half size projected on the
// normal. With normal (1, 0, 0), distance 0 and x from -3 to -1, centre is -2 and reach is 1, so
// the sum -1 means wholly outside; with x from -3 to 0 the sum is 0 and the box is kept.
bool OutsidePlane(const Plane& p, const Box& b)
{
    float centre = p.distance, reach = 0;
    for (int k = 0; k < 3; ++k)
    {
        centre += p.normal[k] * (b.min[k] + b.max[k]) * 0.5f;
        reach += std::fabs(p.normal[k]) * (b.max[k] - b.min[k]) * 0.5f;
    }
    return centre + reach < 0;
}

// Errs towards visible: a box near a corner of the view can lie outside it without being wholly
// behind one plane. With no planes everything is in view.
bool InView(const std::vector<Plane>& planes, const Box& b)
{
    for (const Plane& p : planes)
        if (OutsidePlane(p, b))
            return false;
    return true;
}

// Lowest byte first whatever the machine's byte order, matching OcclusionReader::U32.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

void PutBox(std::vector<uint8_t>& out, const Box& b)
{
    for (float f : b.min)
        PutF32(out, f);
    for (float f : b.max)
        PutF32(out, f);
}

// Reads in order; every read is checked against the end first.
struct OcclusionReader
{
    const uint8_t* at;
    const uint8_t* end;
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(at[i]) << (8 * i);
        at += 4;
        return v;
    }
    float F32()
    {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    bool ReadBox(Box& b)
    {
        for (float& f : b.min)
            f = F32();
        for (float& f : b.max)
            f = F32();
        // Equal min and max pass, so flat boxes are valid. NaN and infinity are refused because
        // they would upset the comparisons in the overlap and plane tests.
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(b.min[k]) || !std::isfinite(b.max[k]) || b.min[k] > b.max[k])
                return false;
        return true;
    }
};
} // namespace

void AssignPortalCells(Data& data, float slack)
{
    const int32_t outside = int32_t(data.cells.size());
    for (Portal& portal : data.portals)
    {
        Box grown = portal.box;
        for (int k = 0; k < 3; ++k)
        {
            grown.min[k] -= slack;
            grown.max[k] += slack;
        }
        // A side that finds no cell stays the outside. With 3 cells, a portal touching only cell 1
        // gets sides 1 and 3; one touching none gets 3 and 3 and leads nowhere. When more than two
        // cells touch, the two lowest indices win.
        int32_t sides[2] = {outside, outside};
        int found = 0;
        for (size_t c = 0; c < data.cells.size() && found < 2; ++c)
            if (Overlaps(grown, data.cells[c].box))
                sides[found++] = int32_t(c);
        portal.cellA = sides[0];
        portal.cellB = sides[1];
    }
}

std::vector<uint8_t> Write(const Data& data)
{
    std::vector<uint8_t> out;
    // Room for the largest record, a portal's box and three words, is reserved for all three
    // kinds; this is an upper bound, not the final size.
    out.reserve(kOcclusionHeaderSize + (data.cells.size() + data.portals.size() + data.objects.size()) * (kOcclusionBoxSize + 12));
    for (char c : kOcclusionMagic)
        out.push_back(uint8_t(c));
    PutU32(out, kFormatVersion);
    PutU32(out, uint32_t(data.cells.size()));
    PutU32(out, uint32_t(data.portals.size()));
    PutU32(out, uint32_t(data.objects.size()));
    for (const Cell& c : data.cells)
        PutBox(out, c.box);
    for (const Portal& p : data.portals)
    {
        PutBox(out, p.box);
        PutU32(out, uint32_t(p.cellA));
        PutU32(out, uint32_t(p.cellB));
        PutU32(out, uint32_t(p.userID));
    }
    for (const StaticObject& o : data.objects)
    {
        PutBox(out, o.box);
        PutU32(out, uint32_t(o.userID));
    }
    return out;
}

bool Read(const uint8_t* bytes, size_t size, Data& out, std::string& error, bool* deprecated)
{
    // Old contents go even when the read fails, and a failure further down can leave out partly
    // filled, so use it only after true is returned.
    out = Data();
    if (deprecated != nullptr)
        *deprecated = false;
    if (bytes == nullptr || size < kOcclusionHeaderSize || std::memcmp(bytes, kOcclusionMagic, 4) != 0)
    {
        error = "not occlusion data (no header)";
        return false;
    }
    OcclusionReader r{bytes + 4, bytes + size};
    const uint32_t version = r.U32();
    if (version != kFormatVersion)
    {
        if (deprecated != nullptr)
            *deprecated = true;
        error = "occlusion data of version " + std::to_string(version);
        return false;
    }
    const uint32_t cells = r.U32(), portals = r.U32(), objects = r.U32();
    // Checked before the sizes are multiplied, which keeps the sum below within a 32-bit size_t.
    if (cells > kMaxCells || portals > kMaxPortals || objects > kMaxObjects)
    {
        error = "occlusion data with too many cells, portals or objects";
        return false;
    }
    const size_t expected =
        kOcclusionHeaderSize + size_t(cells) * kOcclusionBoxSize + size_t(portals) * (kOcclusionBoxSize + 12) + size_t(objects) * (kOcclusionBoxSize + 4);
    // Exact size is required, so trailing bytes fail too. The reader relies on this test to stay
    // inside the buffer. For 2 cells, 1 portal and 3 objects: 20 + 48 + 36 + 84 = 188 bytes.
    if (size != expected)
    {
        error = "occlusion data of " + std::to_string(size) + " bytes where its counts need " + std::to_string(expected);
        return false;
    }
    out.cells.resize(cells);
    for (Cell& c : out.cells)
        if (!r.ReadBox(c.box))
        {
            error = "an occlusion cell with a bad box";
            return false;
        }
    out.portals.resize(portals);
    for (Portal& p : out.portals)
    {
        if (!r.ReadBox(p.box))
        {
            error = "an occlusion portal with a bad box";
            return false;
        }
        p.cellA = int32_t(r.U32());
        p.cellB = int32_t(r.U32());
        p.userID = int32_t(r.U32());
        // An index equal to the cell count is allowed, since it names the outside.
        if (p.cellA < 0 || p.cellB < 0 || uint32_t(p.cellA) > cells || uint32_t(p.cellB) > cells)
        {
            error = "an occlusion portal joining a cell that does not exist";
            return false;
        }
    }
    out.objects.resize(objects);
    for (StaticObject& o : out.objects)
    {
        if (!r.ReadBox(o.box))
        {
            error = "an occlusion object with a bad box";
            return false;
        }
        o.userID = int32_t(r.U32());
    }
    return true;
}

void GateStates::Set(int portal, bool open)
{
    if (portal < 0)
        return;
    // Portal 10 lives in byte 1 under mask 4. Bytes added by growth start at zero, and IsOpen
    // answers false past the end, so a portal never set is closed.
    const size_t byte = size_t(portal / 8);
    if (byte >= bits.size())
        bits.resize(byte + 1, 0);
    if (open)
        bits[byte] = uint8_t(bits[byte] | (1u << (portal % 8)));
    else
        bits[byte] = uint8_t(bits[byte] & ~(1u << (portal % 8)));
}

int CellOf(const Data& data, const float point[3])
{
    int best = int(data.cells.size());
    float bestVolume = 0;
    for (size_t c = 0; c < data.cells.size(); ++c)
    {
        const Box& b = data.cells[c].box;
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && point[k] >= b.min[k] && point[k] <= b.max[k];
        // The first containing cell is taken whatever its volume; later ones must be strictly
        // smaller, so equal volumes keep the lower index.
        if (inside && (best == int(data.cells.size()) || Volume(b) < bestVolume))
        {
            best = int(c);
            bestVolume = Volume(b);
        }
    }
    return best;
}

void Query(const Data& data, const GateStates* gates, const float camera[3], const Plane* planes, int planeCount, Visibility& out)
{
    const size_t cellCount = data.cells.size() + 1;
    out.visibleCells.assign(cellCount, 0);
    // A negative count gives no planes. The input must not point into out.planes, which is being
    // overwritten here.
    out.planes.assign(planes, planes + std::max(planeCount, 0));
    out.cellList.clear();
    out.objects.clear();
    const int start = CellOf(data, camera);
    out.visibleCells[size_t(start)] = 1;
    out.cellList.push_back(start);
    // Breadth first through the open portals the view holds.
    for (size_t next = 0; next < out.cellList.size(); ++next)
    {
        const int cell = out.cellList[next];
        for (size_t p = 0; p < data.portals.size(); ++p)
        {
            const Portal& portal = data.portals[p];
            if (portal.cellA != cell && portal.cellB != cell)
                continue;
            // Null gates mean that all portals are open, unlike an empty GateStates, which closes
            // them all.
            if (gates != nullptr && !gates->IsOpen(int(p)))
                continue;
            // Tested against the whole view, which is not narrowed by the portals already passed.
            if (!InView(out.planes, portal.box))
                continue;
            const int other = portal.cellA == cell ? portal.cellB : portal.cellA;
            if (other >= 0 && size_t(other) < cellCount && !out.visibleCells[size_t(other)])
            {
                // Marked when queued rather than when visited, so a cell enters the list once and
                // loops of portals still end.
                out.visibleCells[size_t(other)] = 1;
                out.cellList.push_back(other);
            }
        }
    }
    // Must follow the walk, because IsBoxVisible reads the finished cell marks. The results are
    // indices into data.objects, not user IDs.
    for (size_t o = 0; o < data.objects.size(); ++o)
        if (IsBoxVisible(data, out, data.objects[o].box))
            out.objects.push_back(int32_t(o));
}

bool IsBoxVisible(const Data& data, const Visibility& visibility, const Box& box)
{
    if (!InView(visibility.planes, box))
        return false;
    const size_t outside = data.cells.size();
    // Marks that don't fit this data's cell count can't be used, so the box counts as visible once
    // it passes the planes.
    if (visibility.visibleCells.size() != outside + 1)
        return true;
    bool heldByOne = false;
    for (size_t c = 0; c < outside; ++c)
    {
        if (!Overlaps(box, data.cells[c].box))
            continue;
        if (visibility.visibleCells[c])
            return true;
        heldByOne = heldByOne || Contains(data.cells[c].box, box);
    }
    // A box straddling two hidden cells is held by neither alone, so a visible outside shows it.
    return visibility.visibleCells[outside] && !heldByOne;
}

// The planes of into stay as they were, so a later IsBoxVisible on the merged result tests those
// alone. New cells and objects go at the end, so neither list need be in index order afterwards.
void Combine(Visibility& into, const Visibility& other)
{
    if (into.visibleCells.size() < other.visibleCells.size())
        into.visibleCells.resize(other.visibleCells.size(), 0);
    for (size_t c = 0; c < other.visibleCells.size(); ++c)
        if (other.visibleCells[c] && !into.visibleCells[c])
        {
            into.visibleCells[c] = 1;
            into.cellList.push_back(int32_t(c));
        }
    for (int32_t o : other.objects)
        if (std::find(into.objects.begin(), into.objects.end(), o) == into.objects.end())
            into.objects.push_back(o);
}
} // namespace OcclusionKit
