#include "tools/content/ContentMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Device/Meshes/Mesh.h"

namespace
{
const float kShapePi = 3.14159265358979f;

// Geometry gathered before it goes into the mesh.
struct MeshShapeBuilder
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> triangles;
    // The triangles of the sub-meshes before the last, which `triangles` holds.
    std::vector<std::vector<uint32_t>> earlierSubMeshes;

    void NextSubMesh()
    {
        earlierSubMeshes.push_back(std::move(triangles));
        triangles.clear();
    }

    uint32_t Add(const Vector3f& p, const Vector3f& n, const Vector2f& uv, const Vector4f& tangent)
    {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        tangents.push_back(tangent);
        return uint32_t(positions.size() - 1);
    }
    // A quad a, b, c, d clockwise seen from its front (the front faces).
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { triangles.insert(triangles.end(), {a, b, c, a, c, d}); }

    void Into(Mesh& mesh) const
    {
        mesh.Clear(false);
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
        mesh.SetNormals(normals.data(), uint32_t(normals.size()));
        mesh.SetTangents(tangents.data(), uint32_t(tangents.size()));
        mesh.SetUV(0, uvs.data(), uint32_t(uvs.size()));
        mesh.SetSubMeshCount(uint32_t(earlierSubMeshes.size() + 1), false);
        for (size_t i = 0; i < earlierSubMeshes.size(); ++i)
            mesh.SetTriangles(earlierSubMeshes[i].data(), uint32_t(earlierSubMeshes[i].size()), uint32_t(i));
        mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), uint32_t(earlierSubMeshes.size()));
        mesh.RecalculateBounds();
    }
};

// A grid of (columns + 1) x (rows + 1) vertices over the rectangle of half
// axes U and V around a centre, facing U x V.
// `mirrorU` runs the texture's u against axisU, so a face whose axisU points
// left as its viewer sees it still shows its texture the right way round.
void ShapeGrid(MeshShapeBuilder& b, const Vector3f& center, const Vector3f& axisU, const Vector3f& axisV, int columns, int rows,
               bool mirrorU = false)
{
    const Vector3f normal = Normalize(Cross(axisU, axisV));
    const Vector3f u = Normalize(mirrorU ? axisU * -1.0f : axisU);
    const uint32_t first = uint32_t(b.positions.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            const float s = float(c) / float(columns), t = float(r) / float(rows);
            b.Add(center + axisU * (s - 0.5f) * 2.0f + axisV * (t - 0.5f) * 2.0f, normal, Vector2f(mirrorU ? 1.0f - s : s, t),
                  Vector4f(u.x, u.y, u.z, -1.0f));
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const uint32_t i = first + uint32_t(r * (columns + 1) + c);
            b.Quad(i, i + 1, i + uint32_t(columns) + 2, i + uint32_t(columns) + 1);
        }
}

// Rings of a surface of revolution around y: radius and height per ring,
// normals given per ring as (radial part, y part).
void ShapeRevolve(MeshShapeBuilder& b, const std::vector<float>& radii, const std::vector<float>& heights,
                  const std::vector<Vector2f>& normals, int segments)
{
    const uint32_t first = uint32_t(b.positions.size());
    const size_t rings = radii.size();
    for (size_t r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            const float angle = 2.0f * kShapePi * float(s) / float(segments);
            const float cx = std::cos(angle), sz = std::sin(angle);
            const Vector3f position(radii[r] * cx, heights[r], radii[r] * sz);
            const Vector3f normal = Normalize(Vector3f(normals[r].x * cx, normals[r].y, normals[r].x * sz));
            b.Add(position, normal, Vector2f(float(s) / float(segments), float(r) / float(rings - 1)), Vector4f(-sz, 0, cx, -1.0f));
        }
    for (size_t r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const uint32_t i = first + uint32_t(r * size_t(segments + 1) + size_t(s));
            const uint32_t up = i + uint32_t(segments) + 1;
            // Clockwise seen from outside.
            b.triangles.insert(b.triangles.end(), {i, up, i + 1, i + 1, up, up + 1});
        }
}

// A flat disc closing a revolved shape at height y.
void ShapeCap(MeshShapeBuilder& b, float radius, float y, bool up, int segments)
{
    const Vector3f normal(0, up ? 1.0f : -1.0f, 0);
    const uint32_t center = b.Add(Vector3f(0, y, 0), normal, Vector2f(0.5f, 0.5f), Vector4f(1, 0, 0, -1));
    const uint32_t first = uint32_t(b.positions.size());
    for (int s = 0; s <= segments; ++s)
    {
        const float angle = 2.0f * kShapePi * float(s) / float(segments);
        b.Add(Vector3f(radius * std::cos(angle), y, radius * std::sin(angle)), normal,
              Vector2f(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)), Vector4f(1, 0, 0, -1));
    }
    for (int s = 0; s < segments; ++s)
    {
        const uint32_t a = first + uint32_t(s), c = a + 1;
        if (up)
            b.triangles.insert(b.triangles.end(), {center, c, a});
        else
            b.triangles.insert(b.triangles.end(), {center, a, c});
    }
}

void SphereShape(MeshShapeBuilder& b, float radius, float yOffsetTop, float yOffsetBottom, int segments, int rings)
{
    // Latitude rings from the south pole to the north; a capsule splits the
    // sphere at the equator and moves the halves apart.
    std::vector<float> radii, heights;
    std::vector<Vector2f> normals;
    for (int r = 0; r <= rings; ++r)
    {
        const float latitude = -0.5f * kShapePi + kShapePi * float(r) / float(rings);
        const float y = std::sin(latitude), ring = std::cos(latitude);
        radii.push_back(radius * ring);
        heights.push_back(radius * y + (y >= 0.0f ? yOffsetTop : yOffsetBottom));
        normals.push_back(Vector2f(ring, y));
        if (2 * r == rings && yOffsetTop != yOffsetBottom)
        {
            radii.push_back(radius * ring);
            heights.push_back(yOffsetTop);
            normals.push_back(Vector2f(ring, 0.0f));
        }
    }
    ShapeRevolve(b, radii, heights, normals, segments);
}

// A broad-leaved tree standing on the origin, 1.9 high: a tapering trunk
// (sub-mesh 0, for the bark) and a crown of three overlapping flattened
// balls (sub-mesh 1, for the leaves). Squat, since the terrain stretches
// its trees' height by 1.3 to 1.9 times their width.
void BroadleafTreeShape(MeshShapeBuilder& b)
{
    ShapeRevolve(b, {0.09f, 0.07f, 0.05f}, {0.0f, 0.6f, 1.2f}, {Vector2f(1, 0.03f), Vector2f(1, 0.03f), Vector2f(1, 0.03f)}, 10);
    b.NextSubMesh();
    const struct
    {
        Vector3f centre;
        float radius;
    } balls[] = {{{0.0f, 1.4f, 0.0f}, 0.62f}, {{0.4f, 1.2f, 0.2f}, 0.44f}, {{-0.36f, 1.24f, -0.22f}, 0.46f}};
    for (const auto& ball : balls)
    {
        const size_t first = b.positions.size();
        SphereShape(b, ball.radius, 0.0f, 0.0f, 14, 10);
        for (size_t i = first; i < b.positions.size(); ++i)
        {
            b.positions[i] = Vector3f(b.positions[i].x, b.positions[i].y * 0.75f, b.positions[i].z) + ball.centre;
            b.normals[i] = Normalize(Vector3f(b.normals[i].x * 0.75f, b.normals[i].y, b.normals[i].z * 0.75f));
        }
    }
}

// The light volumes: closed hulls around the unit sphere (the icosahedron
// and its twice split icosphere), and the pyramid of a spot light, apex at
// the origin, opening along +z to the square of half side 1 at z = 1.
void LightHullShape(MeshShapeBuilder& b, int splits)
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3f> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                     {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint32_t> faces = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                                   3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (Vector3f& c : corners)
        c = Normalize(c);
    for (int s = 0; s < splits; ++s)
    {
        std::vector<uint32_t> next;
        for (size_t f = 0; f + 2 < faces.size(); f += 3)
        {
            uint32_t mid[3];
            for (int e = 0; e < 3; ++e)
            {
                corners.push_back(Normalize(corners[faces[f + size_t(e)]] + corners[faces[f + size_t((e + 1) % 3)]]));
                mid[e] = uint32_t(corners.size() - 1);
            }
            next.insert(next.end(), {faces[f], mid[0], mid[2], mid[0], faces[f + 1], mid[1], mid[2], mid[1], faces[f + 2], mid[0], mid[1], mid[2]});
        }
        faces.swap(next);
    }
    // Every face's plane must lie outside the unit sphere: grow the hull by
    // the nearest face distance.
    float nearest = 1.0f;
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
    {
        const Vector3f& a = corners[faces[f]];
        const Vector3f n = Normalize(Cross(corners[faces[f + 1]] - a, corners[faces[f + 2]] - a));
        nearest = std::min(nearest, std::fabs(Dot(n, a)));
    }
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
    {
        Vector3f p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = corners[faces[f + size_t(k)]] / nearest;
        // Front faces turn counter-clockwise around their outward normal.
        if (Dot(Cross(p[1] - p[0], p[2] - p[0]), p[0] + p[1] + p[2]) < 0.0f)
            std::swap(p[1], p[2]);
        for (const Vector3f& q : p)
            b.triangles.push_back(b.Add(q, Normalize(q), Vector2f(0, 0), Vector4f(1, 0, 0, 1)));
    }
}

void LightPyramidShape(MeshShapeBuilder& b)
{
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    auto face = [&](Vector3f p0, Vector3f p1, Vector3f p2) {
        if (Dot(Cross(p1 - p0, p2 - p0), p0 + p1 + p2 - Vector3f(0, 0, 1.5f)) < 0.0f)
            std::swap(p1, p2);
        const Vector3f n = Normalize(Cross(p1 - p0, p2 - p0));
        for (const Vector3f* p : {&p0, &p1, &p2})
            b.triangles.push_back(b.Add(*p, n, Vector2f(0, 0), Vector4f(1, 0, 0, 1)));
    };
    for (int i = 0; i < 4; ++i)
        face(apex, base[(i + 1) % 4], base[i]);
    face(base[0], base[1], base[2]);
    face(base[0], base[2], base[3]);
}
} // namespace

bool BuildBuiltinMesh(Mesh& mesh)
{
    const std::string name = mesh.GetName();
    MeshShapeBuilder b;
    if (name == "Quad.fbx")
        // 1 x 1 in the xy plane, facing -z (towards a camera looking along +z),
        // u growing to the camera's right (+x).
        ShapeGrid(b, Vector3f(0, 0, 0), Vector3f(-0.5f, 0, 0), Vector3f(0, 0.5f, 0), 1, 1, true);
    else if (name == "New-Plane.fbx")
    {
        BuildPlane(mesh, 10);
        return true;
    }
    else if (name == "Cube.fbx")
    {
        // A unit cube, four vertices per face for flat normals.
        const Vector3f h(0.5f, 0.5f, 0.5f);
        ShapeGrid(b, Vector3f(0, 0, -h.z), Vector3f(-h.x, 0, 0), Vector3f(0, h.y, 0), 1, 1);
        ShapeGrid(b, Vector3f(0, 0, h.z), Vector3f(h.x, 0, 0), Vector3f(0, h.y, 0), 1, 1);
        ShapeGrid(b, Vector3f(-h.x, 0, 0), Vector3f(0, 0, h.z), Vector3f(0, h.y, 0), 1, 1);
        ShapeGrid(b, Vector3f(h.x, 0, 0), Vector3f(0, 0, -h.z), Vector3f(0, h.y, 0), 1, 1);
        ShapeGrid(b, Vector3f(0, h.y, 0), Vector3f(h.x, 0, 0), Vector3f(0, 0, -h.z), 1, 1);
        ShapeGrid(b, Vector3f(0, -h.y, 0), Vector3f(h.x, 0, 0), Vector3f(0, 0, h.z), 1, 1);
    }
    else if (name == "New-Sphere.fbx")
        SphereShape(b, 0.5f, 0.0f, 0.0f, 24, 16);
    else if (name == "New-Capsule.fbx")
        SphereShape(b, 0.5f, 0.5f, -0.5f, 24, 16);
    else if (name == "broadleaf-tree")
        BroadleafTreeShape(b);
    else if (name == "icosahedron.fbx")
        LightHullShape(b, 0);
    else if (name == "icosphere.fbx")
        LightHullShape(b, 2);
    else if (name == "pyramid.fbx")
        LightPyramidShape(b);
    else if (name == "New-Cylinder.fbx")
    {
        ShapeRevolve(b, {0.5f, 0.5f}, {-1.0f, 1.0f}, {Vector2f(1, 0), Vector2f(1, 0)}, 24);
        ShapeCap(b, 0.5f, 1.0f, true, 24);
        ShapeCap(b, 0.5f, -1.0f, false, 24);
    }
    else
        return false;
    b.Into(mesh);
    return true;
}

void BuildPlane(Mesh& mesh, int cells)
{
    MeshShapeBuilder b;
    // 10 x 10 in the xz plane, facing up.
    ShapeGrid(b, Vector3f(0, 0, 0), Vector3f(5.0f, 0, 0), Vector3f(0, 0, -5.0f), cells, cells);
    b.Into(mesh);
}

void BuildSlantedQuad(Mesh& mesh, float slant, float uSpan)
{
    MeshShapeBuilder b;
    ShapeGrid(b, Vector3f(0, 0, 0), Vector3f(-0.5f, 0, 0), Vector3f(0, 0.5f, 0), 1, 1, true);
    for (Vector3f& p : b.positions)
        p.y += slant * p.x;
    for (Vector2f& uv : b.uvs)
        uv.x *= uSpan;
    b.Into(mesh);
}

std::vector<float> SkylineHeights(const std::vector<std::vector<uint8_t>>& pictures, int width, int height)
{
    std::vector<int> top(size_t(std::max(width, 0)), 0);
    for (const std::vector<uint8_t>& rgba : pictures)
        for (int x = 0; x < width && rgba.size() >= size_t(width) * size_t(height) * 4; ++x)
            for (int y = height - 1; y >= 0; --y)
                if (rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] != 0)
                {
                    top[size_t(x)] = std::max(top[size_t(x)], y + 1);
                    break;
                }
    // Filtering reaches a texel beyond: a neighbour column and a row above.
    std::vector<float> heights(top.size(), 0.0f);
    for (int x = 0; x < width; ++x)
    {
        const int reach = std::max({top[size_t((x + width - 1) % width)], top[size_t(x)], top[size_t((x + 1) % width)]});
        heights[size_t(x)] = reach == 0 ? 0.0f : float(std::min(reach + 1, height)) / float(height);
    }
    return heights;
}

std::vector<float> SkylineBodyHeights(const std::vector<std::vector<uint8_t>>& pictures, int width, int height, int cutoff)
{
    // Rows from the bottom that are drawn whole, per column.
    std::vector<int> whole(size_t(std::max(width, 0)), height);
    for (const std::vector<uint8_t>& rgba : pictures)
        for (int x = 0; x < width; ++x)
        {
            int rows = 0;
            if (rgba.size() >= size_t(width) * size_t(height) * 4)
                while (rows < height && rgba[(size_t(rows) * size_t(width) + size_t(x)) * 4 + 3] >= cutoff)
                    ++rows;
            whole[size_t(x)] = std::min(whole[size_t(x)], rows);
        }
    std::vector<float> tops(whole.size(), 0.0f);
    for (int x = 0; x < width; ++x)
    {
        const int reach = std::min({whole[size_t((x + width - 1) % width)], whole[size_t(x)], whole[size_t((x + 1) % width)]});
        tops[size_t(x)] = reach > 1 ? float(reach - 1) / float(height) : 0.0f;
    }
    return tops;
}

void BuildSkylineMesh(Mesh& mesh, const std::vector<float>& heights, int tiles, const SkylineBody& body, SkylinePart part)
{
    MeshShapeBuilder b;
    const Vector3f normal(0, 0, -1);
    const Vector4f tangent(1, 0, 0, -1);
    // Runs of eight columns, each as high as its highest column, its body
    // as high as its lowest body.
    const int columns = int(heights.size()), run = 8;
    const bool hasBody = body.tops.size() == heights.size();
    std::vector<float> tops, bodies;
    std::vector<float> edges; // u of each run's left edge, then the right end
    for (int tile = 0; tile < tiles && columns > 0; ++tile)
        for (int first = 0; first < columns; first += run)
        {
            const int last = std::min(first + run, columns);
            tops.push_back(*std::max_element(heights.begin() + first, heights.begin() + last));
            const float bodyTop = hasBody ? std::min(*std::min_element(body.tops.begin() + first, body.tops.begin() + last), tops.back()) : 0.0f;
            bodies.push_back(bodyTop > body.bottom ? bodyTop : 0.0f);
            edges.push_back((float(tile) + float(first) / float(columns)) / float(tiles));
        }
    edges.push_back(1.0f);
    // Where a run's side changes: its bottom and top, and its body's ends.
    const auto breaks = [&](size_t r) {
        std::vector<float> at;
        if (r >= tops.size() || tops[r] <= 0.0f)
            return at;
        at = {0.0f, tops[r]};
        if (bodies[r] > 0.0f)
            at.insert(at.end(), {body.bottom, bodies[r]});
        return at;
    };
    // u = x + 0.5 and v = y + 0.5, as on the full quad.
    const auto add = [&](float u, float v) { return b.Add(Vector3f(u - 0.5f, v - 0.5f, 0), normal, Vector2f(u, v), tangent); };
    for (size_t r = 0; r < tops.size(); ++r)
    {
        const float top = tops[r];
        if (top <= 0.0f)
            continue;
        std::vector<std::pair<float, float>> slabs;
        if (part == SkylinePart::kBody)
        {
            if (bodies[r] > 0.0f)
                slabs.emplace_back(body.bottom, bodies[r]);
        }
        else if (bodies[r] > 0.0f && body.skirt > 0.0f)
            slabs.emplace_back(bodies[r], top);
        else if (bodies[r] > 0.0f)
            slabs = {{0.0f, body.bottom}, {bodies[r], top}};
        else
            slabs.emplace_back(0.0f, top);
        // A side that a neighbour breaks within the slab gets a corner
        // there, so the two share their edges whole and no pixel falls
        // between them.
        const std::vector<float> left = r > 0 ? breaks(r - 1) : std::vector<float>();
        const std::vector<float> right = breaks(r + 1);
        const float u0 = edges[r], u1 = edges[r + 1];
        for (const auto& [y0, y1] : slabs)
        {
            if (y1 <= y0)
                continue;
            std::vector<float> up, down;
            for (float y : left)
                if (y > y0 && y < y1)
                    up.push_back(y);
            for (float y : right)
                if (y > y0 && y < y1)
                    down.push_back(y);
            std::sort(up.begin(), up.end());
            std::sort(down.begin(), down.end(), std::greater<float>());
            std::vector<uint32_t> outline{add(u1, y0), add(u0, y0)};
            for (float y : up)
                outline.push_back(add(u0, y));
            outline.push_back(add(u0, y1));
            outline.push_back(add(u1, y1));
            for (float y : down)
                outline.push_back(add(u1, y));
            // A fan from the bottom right corner, turning as the quad's faces do.
            for (size_t i = 1; i + 1 < outline.size(); ++i)
                if (b.positions[outline[i]].x != b.positions[outline[i + 1]].x || b.positions[outline[i]].x != b.positions[outline[0]].x)
                    b.triangles.insert(b.triangles.end(), {outline[0], outline[i], outline[i + 1]});
        }
    }
    // The skirt: the bottom texel row drawn on downwards from the body,
    // run by run so it meets the body's and the cut-out part's corners. It
    // takes the bottom row from the cut-out part, which filtering blends
    // with the picture's top there: alpha-tested, that row would show a
    // line of what stands behind.
    if (part == SkylinePart::kBody && body.skirt > 0.0f)
    {
        const float v = body.bottom / 2.0f;
        const auto corner = [&](float u, float y) { return b.Add(Vector3f(u - 0.5f, y - 0.5f, 0), normal, Vector2f(u, v), tangent); };
        for (size_t r = 0; r < tops.size(); ++r)
        {
            if (tops[r] <= 0.0f)
                continue;
            const float up = bodies[r] > 0.0f ? body.bottom : 0.0f;
            const uint32_t first = corner(edges[r + 1], -body.skirt);
            corner(edges[r], -body.skirt);
            corner(edges[r], up);
            corner(edges[r + 1], up);
            b.triangles.insert(b.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    b.Into(mesh);
}
