#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Occlusion data as cells and portals: each cell is a box of the scene (an
// occlusion area), the space outside every cell is one more cell, and a
// portal joins the cells its box touches. From the camera's cell the query
// walks through the open portals the view reaches; what lies only in cells
// it never reached is hidden.
namespace OcclusionKit
{
struct Box
{
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};

struct Cell
{
    Box box;
};

struct Portal
{
    Box box;
    // The cells on its two sides; the outside is the cell count.
    int32_t cellA = 0;
    int32_t cellB = 0;
    int32_t userID = 0;
};

struct StaticObject
{
    Box box;
    int32_t userID = 0;
};

// What the builder is given and the data holds.
struct Data
{
    std::vector<Cell> cells;
    std::vector<Portal> portals;
    std::vector<StaticObject> objects;
};

constexpr uint32_t kFormatVersion = 1;
// Limits a stored form must keep to.
constexpr uint32_t kMaxCells = 4096;
constexpr uint32_t kMaxPortals = 16384;
constexpr uint32_t kMaxObjects = 1u << 20;

// The sides of each portal from the cells its box touches (grown by `slack`
// on every side); a portal touching one cell opens onto the outside.
void AssignPortalCells(Data& data, float slack = 0.05f);
// The stored form: a header ("VOCL", version, counts) and the boxes.
std::vector<uint8_t> Write(const Data& data);
// Refuses data whose sizes, counts, cell indices or numbers are not what
// the header promises, with the reason; `deprecated` is set for another
// version of the form.
bool Read(const uint8_t* bytes, size_t size, Data& out, std::string& error, bool* deprecated = nullptr);

// One open bit per portal.
struct GateStates
{
    std::vector<uint8_t> bits;
    bool IsOpen(int portal) const { return portal >= 0 && size_t(portal / 8) < bits.size() && (bits[size_t(portal / 8)] >> (portal % 8)) & 1; }
    void Set(int portal, bool open);
};

// A plane (n, d): points with dot(n, p) + d >= 0 are inside.
struct Plane
{
    float normal[3] = {0, 0, 0};
    float distance = 0;
};

// What a query found: the cells it reached (the outside included), the
// view's planes, and the static objects that can be seen.
struct Visibility
{
    std::vector<uint8_t> visibleCells;
    std::vector<Plane> planes;
    std::vector<int32_t> objects;
    std::vector<int32_t> cellList;
};

// The cell holding the point: the smallest containing cell, else the outside.
int CellOf(const Data& data, const float point[3]);
// Walks from the camera's cell through open portals inside the view.
void Query(const Data& data, const GateStates* gates, const float camera[3], const Plane* planes, int planeCount, Visibility& out);
// A box is seen when the view holds it and it reaches a visible cell, or
// the outside is visible and no single cell holds the whole box.
bool IsBoxVisible(const Data& data, const Visibility& visibility, const Box& box);
// Merges another query's cells and objects into `into` (each once).
void Combine(Visibility& into, const Visibility& other);
} // namespace OcclusionKit
