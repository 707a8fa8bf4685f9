#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Runtime/Rendering/Sprites/SpriteOutline.h"

class Texture2D;
class Sprite;

// A grid of bits; reads and writes outside it do nothing and read clear.
class CornerMask
{
public:
    CornerMask(int width, int height) : m_Width(width), m_Height(height), m_Bits(size_t(width) * size_t(height), 0) {}
    bool Get(int x, int y) const { return Inside(x, y) && m_Bits[Index(x, y)] != 0; }
    void Set(int x, int y, bool value)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y)] = value ? 1 : 0;
    }
    void Invert(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y)] ^= 1;
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // The first set bit in bit order (row 0 first), false when none is left.
    bool FindFirst(int& x, int& y) const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_Width); }

    int m_Width, m_Height;
    std::vector<uint8_t> m_Bits;
};

// The contours of the region's opaque pixels (alpha above the tolerance),
// grown by the extrusion (0 taken as 1, at most 32), traced on the pixel
// corner grid: solid boundaries with positive area, holes with negative
// area. Each traced ring as it was found, before any path construction.
std::vector<OutlinePath> TraceCornerContours(const uint8_t* rgba, int width, int height, int alphaTolerance, int extrusion);

// Takes a constructed path back to its saved points and removes its
// cheapest points down to one below n x (1 - d) (at least 5) without cutting
// into the solid side; paths of fewer than 5 points stay as they are.
void SimplifyOutlinePath(OutlinePath& path, float d);

// The outline paths of a region (RGBA, row by row), in corner-grid units,
// offset outward by one, clipped to the region and snapped to whole corners.
std::vector<OutlinePath> BuildOutlinePaths(const uint8_t* rgba, int width, int height, int alphaTolerance, bool holeDetection,
                                           int extrusion, float detail);

// The outline of the opaque pixels of `rect` in the texture, one array of
// points a contour, in units of pixelsToUnits around the pivot (`offset` in
// pixels from the rect's centre). A null texture or a rect outside the
// texture leaves `paths` untouched.
void GenerateSpriteShapeFromTexture(Texture2D* texture, const Rectf& rect, const Vector2f& offset, int alphaTolerance, bool holeDetection,
                                    int extrusion, std::vector<std::vector<Vector2f>>& paths, float pixelsToUnits, float detail);
// A negative extrusion takes the sprite's own.
void TraceSpriteOutlinePaths(const Sprite& sprite, int alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& paths,
                             int extrusion, float detail);
