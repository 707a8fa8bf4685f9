#include "Runtime/Rendering/Drawers/PlanarCover.h"

#include <algorithm>
#include <tuple>

namespace
{
struct Point
{
    float a, b;
    bool operator<(const Point& o) const { return a < o.a || (a == o.a && b < o.b); }
    bool operator==(const Point& o) const { return a == o.a && b == o.b; }
};

struct Edge
{
    Point from, to;
    int turn; // +1 along from -> to, -1 the other way
};

// Where a triangle's edges cross the line a = `at` (strictly between two of
// its corners' a): the lowest and highest b. Each edge is evaluated from its
// lesser end, so two triangles sharing an edge meet at the same b.
void SpanAt(const Point* p, float at, float& low, float& high)
{
    bool any = false;
    for (int i = 0; i < 3; ++i)
    {
        Point u = p[i], v = p[(i + 1) % 3];
        if (v < u)
            std::swap(u, v);
        if (!(u.a < at && at < v.a))
            continue;
        const float b = u.b + (at - u.a) * (v.b - u.b) / (v.a - u.a);
        low = any ? std::min(low, b) : b;
        high = any ? std::max(high, b) : b;
        any = true;
    }
}
} // namespace

Vector3f PlanarCover::Corner(const Rect& rect, int i) const
{
    static const int kAround[2][4][2] = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const int* c = kAround[counterClockwise ? 1 : 0][i & 3];
    float v[3];
    v[axis] = depth;
    v[(axis + 1) % 3] = c[0] != 0 ? rect.x1 : rect.x0;
    v[(axis + 2) % 3] = c[1] != 0 ? rect.y1 : rect.y0;
    return Vector3f(v[0], v[1], v[2]);
}

PlanarCover BuildPlanarCover(const Vector3f* positions, size_t vertexCount, const uint16_t* indices, size_t indexCount)
{
    PlanarCover cover;
    if (vertexCount == 0 || indexCount == 0 || indexCount % 3 != 0)
        return cover;
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return cover;
    // The axis along which every corner lies at one value.
    int axis = -1;
    for (int k : {2, 0, 1})
        if (axis < 0 && std::all_of(positions, positions + vertexCount, [&](const Vector3f& p) { return p[k] == positions[0][k]; }))
            axis = k;
    if (axis < 0)
        return cover;
    const auto flat = [&](uint16_t index) {
        const Vector3f& p = positions[index];
        return Point{p[(axis + 1) % 3], p[(axis + 2) % 3]};
    };

    std::vector<Point> corners;
    std::vector<Edge> edges;
    int turning = 0;
    for (size_t t = 0; t < indexCount; t += 3)
    {
        const Point p[3] = {flat(indices[t]), flat(indices[t + 1]), flat(indices[t + 2])};
        const float area = (p[1].a - p[0].a) * (p[2].b - p[0].b) - (p[2].a - p[0].a) * (p[1].b - p[0].b);
        if (area == 0.0f)
            continue;
        const int turn = area > 0.0f ? 1 : -1;
        if (turning != 0 && turn != turning)
            return cover;
        turning = turn;
        corners.insert(corners.end(), p, p + 3);
        for (int i = 0; i < 3; ++i)
        {
            const Point& u = p[i];
            const Point& v = p[(i + 1) % 3];
            edges.push_back(u < v ? Edge{u, v, 1} : Edge{v, u, -1});
        }
    }
    if (corners.empty())
        return cover;
    // An edge two triangles share, one on each side, lies inside; the others
    // make the outline, which must run along the axes.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& x, const Edge& y) { return std::tie(x.from, x.to) < std::tie(y.from, y.to); });
    for (size_t i = 0; i < edges.size();)
    {
        size_t j = i;
        int turns = 0;
        for (; j < edges.size() && edges[j].from == edges[i].from && edges[j].to == edges[i].to; ++j)
            turns += edges[j].turn;
        if (turns != 0 && edges[i].from.a != edges[i].to.a && edges[i].from.b != edges[i].to.b)
            return cover;
        i = j;
    }

    // Between two neighbouring corners' a the outline only crosses, so what
    // the triangles hold on the middle line holds across the whole column.
    std::vector<float> columns;
    for (const Point& p : corners)
        columns.push_back(p.a);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    struct Span
    {
        size_t column;
        float low, high;
    };
    std::vector<Span> spans;
    // A mesh of long slivers would cost too much to take apart each time it changes.
    const size_t budget = 64 * (corners.size() + columns.size());
    for (size_t t = 0; t < corners.size(); t += 3)
    {
        const Point* p = &corners[t];
        const float lowA = std::min({p[0].a, p[1].a, p[2].a}), highA = std::max({p[0].a, p[1].a, p[2].a});
        const size_t first = size_t(std::lower_bound(columns.begin(), columns.end(), lowA) - columns.begin());
        for (size_t c = first; c + 1 < columns.size() && columns[c] < highA; ++c)
        {
            Span span{c, 0.0f, 0.0f};
            SpanAt(p, (columns[c] + columns[c + 1]) * 0.5f, span.low, span.high);
            if (span.high > span.low)
                spans.push_back(span);
            if (spans.size() > budget)
                return cover;
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return std::tie(x.column, x.low) < std::tie(y.column, y.low); });

    // Each column's joined spans; a span the column before had alike goes on.
    std::vector<PlanarCover::Rect> open, next;
    for (size_t i = 0; i < spans.size();)
    {
        const size_t column = spans[i].column;
        next.clear();
        for (; i < spans.size() && spans[i].column == column;)
        {
            float low = spans[i].low, high = spans[i].high;
            for (++i; i < spans.size() && spans[i].column == column && spans[i].low <= high; ++i)
                high = std::max(high, spans[i].high);
            const float left = columns[column], right = columns[column + 1];
            const auto same = std::find_if(open.begin(), open.end(), [&](const PlanarCover::Rect& r) { return r.x1 == left && r.y0 == low && r.y1 == high; });
            if (same != open.end())
            {
                next.push_back(*same);
                next.back().x1 = right;
                open.erase(same);
            }
            else
                next.push_back(PlanarCover::Rect{left, low, right, high});
        }
        cover.rects.insert(cover.rects.end(), open.begin(), open.end());
        open.swap(next);
    }
    cover.rects.insert(cover.rects.end(), open.begin(), open.end());
    cover.axis = axis;
    cover.depth = positions[0][axis];
    cover.counterClockwise = turning > 0;
    return cover;
}
