// Draws whose program discards pixels below an alpha cutoff, where the
// driver shades every pixel a triangle covers: the pieces of the window
// where the texture may reach the cutoff. A pixel outside them would be
// discarded, so drawing only the pieces leaves every pixel as it was.
#include <algorithm>
#include <cmath>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RectPieces.h"

namespace
{
// Pixels a piece must leave out to be drawn apart: a draw more costs the
// driver about as much as shading that many.
constexpr int64_t kAlphaPixelsWorthADraw = 4096;
// How far the driver's filtering and comparison may stray from the exact
// value, in alpha: a texel this far below the cutoff is below it filtered.
constexpr double kAlphaMargin = 1.0 / 1024.0;
// How far the driver's interpolated coordinates may stray from ours, in
// texels; the pieces reach a pixel further on each side as well.
constexpr double kTexelMargin = 1.0 / 64.0;
// The driver shades blocks of 4 x 4 pixels: pieces that keep to them shade
// no block twice.
constexpr int kBlock = 4;
// Texture coordinates that agree this closely are one mapping's.
constexpr double kSameMapping = 1e-6;

// a + b x + c y
struct Affine
{
    double a = 0.0, b = 0.0, c = 0.0;
    double At(double x, double y) const { return a + b * x + c * y; }
};

int FloorDiv(int value, int by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}
} // namespace

void GfxDeviceGLES::ForgetTextureAlpha(TextureID texture)
{
    const auto sampling = m_TextureSampling.find(texture);
    if (sampling != m_TextureSampling.end())
        sampling->second.alphaRows.reset();
}

int GfxDeviceGLES::AlphaCutoffPieces(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                     const DrawBuffersRange* ranges, int rangeCount, const VertexChannelLayout& layout,
                                     const ChannelAssigns& channels, RectInt* pieces)
{
    const GlslGpuProgramGLES::AlphaCutoff& cut = m_State.program->GetAlphaCutoff();
    const std::vector<GlslGpuProgramGLES::MeshMappedSampler>& mapped = m_State.program->GetMeshMappedSamplers();
    if (cut.sampler < 0 || size_t(cut.sampler) >= mapped.size())
        return -1;
    const GlslGpuProgramGLES::MeshMappedSampler& sampler = mapped[size_t(cut.sampler)];
    if (sampler.unit < 0 || sampler.unit >= DeviceStateGLES::kTextureUnitCount)
        return -1;
    const TextureUnitStateGLES& unit = m_State.units[sampler.unit];
    const auto info = unit.textureID != 0 && unit.target == GL_TEXTURE_2D ? m_TextureSampling.find(unit.textureID) : m_TextureSampling.end();
    if (info == m_TextureSampling.end() || info->second.alphaRows == nullptr || GetNativeTextureName(unit.textureID) != unit.texture)
        return -1;
    // Only the base level is read: a texture without mipmaps or anisotropy,
    // or one the draw samples through a base-level sampler.
    const TextureSamplingGLES& texture = info->second;
    if (!((!texture.mipmapped && texture.anisoLevel <= 1) || (unit.samplerKind >= 0 && unit.samplerKind < 4)))
        return -1;
    static const float kUnscaled[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    const float* scaleOffset =
        sampler.scaleOffsetLocation < 0 ? kUnscaled : m_State.program->GetValueCache().Find(size_t(sampler.scaleOffsetLocation));
    const float* cutoffValue = m_State.program->GetValueCache().Find(size_t(cut.cutoffLocation));
    if (scaleOffset == nullptr || cutoffValue == nullptr)
        return -1;
    // A texel of alpha under `least` (in bytes) stays under the cutoff
    // however it is filtered; none under 0 is discarded for certain.
    const double least = (double(cutoffValue[0]) - kAlphaMargin) * 255.0;
    if (!(least > 0.0))
        return -1;
    TextureAlphaRowsGLES& rows = *texture.alphaRows;
    const int width = rows.GetWidth(), height = rows.GetHeight();
    const std::vector<TextureAlphaRowsGLES::Span>& spans = rows.SpansAtLeast(least > 255.0 ? 256 : int(std::ceil(least)));

    // One mapping from the window to the texture's coordinates for every
    // triangle, and the window rectangle they stand in.
    bool mappingFound = false;
    Affine u, v;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    const bool read = ReadDrawnTriangles(indexBuffer, streams, streamCount, ranges, rangeCount, layout, channels, [&](const DrawnTriangleGLES& t) {
        const double e1x = t.x[1] - t.x[0], e1y = t.y[1] - t.y[0], e2x = t.x[2] - t.x[0], e2y = t.y[2] - t.y[0];
        const double det = e1x * e2y - e1y * e2x;
        if (det == 0.0)
            return true; // no pixel
        if (!mappingFound)
        {
            const double f1u = t.u[1] - t.u[0], f1v = t.v[1] - t.v[0], f2u = t.u[2] - t.u[0], f2v = t.v[2] - t.v[0];
            u.b = (f1u * e2y - f2u * e1y) / det;
            u.c = (f2u * e1x - f1u * e2x) / det;
            u.a = t.u[0] - u.b * t.x[0] - u.c * t.y[0];
            v.b = (f1v * e2y - f2v * e1y) / det;
            v.c = (f2v * e1x - f1v * e2x) / det;
            v.a = t.v[0] - v.b * t.x[0] - v.c * t.y[0];
            minX = maxX = t.x[0];
            minY = maxY = t.y[0];
            mappingFound = true;
        }
        for (int corner = 0; corner < 3; ++corner)
        {
            if (std::fabs(u.At(t.x[corner], t.y[corner]) - t.u[corner]) > kSameMapping * (1.0 + std::fabs(t.u[corner])) ||
                std::fabs(v.At(t.x[corner], t.y[corner]) - t.v[corner]) > kSameMapping * (1.0 + std::fabs(t.v[corner])))
                return false;
            minX = std::min(minX, t.x[corner]);
            maxX = std::max(maxX, t.x[corner]);
            minY = std::min(minY, t.y[corner]);
            maxY = std::max(maxY, t.y[corner]);
        }
        return true;
    });
    if (!read || !mappingFound)
        return -1;
    // Texel positions as the filter takes them (texel centres on whole
    // numbers), from pixel centres in the window.
    const RectInt& viewport = m_State.viewport;
    const double centreX = viewport.x + 0.5 * viewport.width, centreY = viewport.y + 0.5 * viewport.height;
    auto toTexels = [&](const Affine& m, double scale, double offset, int size) {
        const double s = scale * size;
        Affine t;
        t.b = m.b * s;
        t.c = m.c * s;
        t.a = (m.a - m.b * centreX - m.c * centreY) * s + offset * size - 0.5;
        return t;
    };
    const Affine tu = toTexels(u, scaleOffset[0], scaleOffset[2], width), tv = toTexels(v, scaleOffset[1], scaleOffset[3], height);
    // Tiled past one repeat of the texture: left whole.
    for (const double x : {minX + centreX, maxX + centreX})
        for (const double y : {minY + centreY, maxY + centreY})
            if (!(tu.At(x, y) >= -1.0 && tu.At(x, y) <= width && tv.At(x, y) >= -1.0 && tv.At(x, y) <= height))
                return -1;
    RectInt bounds;
    bounds.x = int(std::floor(minX + centreX - 0.5)) - 1;
    bounds.y = int(std::floor(minY + centreY - 0.5)) - 1;
    bounds.width = int(std::ceil(maxX + centreX - 0.5)) + 2 - bounds.x;
    bounds.height = int(std::ceil(maxY + centreY - 0.5)) + 2 - bounds.y;
    bounds = rects::Intersect(bounds, viewport);
    if (m_State.scissorEnabled)
        bounds = rects::Intersect(bounds, m_State.scissor);
    if (bounds.width <= 0 || bounds.height <= 0)
        return -1;

    // Each row of pixels: the texel rows its filter reads, the columns those
    // reach the cutoff in, and the pixels whose filter reads those columns.
    // Rows go into blocks, each a rectangle of whole blocks of pixels.
    // A base-level sampler wraps as its kind says (2 and 3 repeat).
    const bool repeated = unit.samplerKind >= 0 && unit.samplerKind < 4 ? unit.samplerKind >= 2 : texture.wrap == 0;
    auto wrapped = [&](int i, int size) { return repeated ? ((i % size) + size) % size : std::clamp(i, 0, size - 1); };
    m_AlphaBlocks.clear();
    int blockRow = 0, blockX0 = 0, blockX1 = 0;
    bool blockOpen = false;
    auto closeBlock = [&]() {
        if (!blockOpen)
            return;
        const int x0 = std::max(bounds.x, FloorDiv(blockX0, kBlock) * kBlock);
        const int x1 = std::min(bounds.x + bounds.width, FloorDiv(blockX1 + kBlock - 1, kBlock) * kBlock);
        const int y0 = std::max(bounds.y, blockRow * kBlock), y1 = std::min(bounds.y + bounds.height, (blockRow + 1) * kBlock);
        RectInt block{x0, y0, x1 - x0, y1 - y0};
        RectInt* last = m_AlphaBlocks.empty() ? nullptr : &m_AlphaBlocks.back();
        if (last != nullptr && last->x == block.x && last->width == block.width && last->y + last->height == block.y)
            last->height += block.height;
        else if (block.width > 0 && block.height > 0)
            m_AlphaBlocks.push_back(block);
        blockOpen = false;
    };
    const double left = bounds.x + 0.5, right = bounds.x + bounds.width - 0.5;
    for (int py = bounds.y; py < bounds.y + bounds.height; ++py)
    {
        const double y = py + 0.5;
        const double tv0 = std::min(tv.At(left, y), tv.At(right, y)) - kTexelMargin;
        const double tv1 = std::max(tv.At(left, y), tv.At(right, y)) + kTexelMargin;
        const int r0 = int(std::floor(tv0)), r1 = std::min(int(std::floor(tv1)) + 1, r0 + height - 1);
        int begin = width, end = 0;
        for (int r = r0; r <= r1; ++r)
        {
            const TextureAlphaRowsGLES::Span& span = spans[size_t(wrapped(r, height))];
            if (span.begin < span.end)
            {
                begin = std::min(begin, span.begin);
                end = std::max(end, span.end);
            }
        }
        if (begin >= end)
            continue;
        // The filter at t reads texels floor(t) and floor(t) + 1: those in
        // [begin, end) are read from t in [begin - 1, end). Repeated, the
        // last column is read before the first and the first after the last.
        double lo = begin - 1.0 - kTexelMargin, hi = end + kTexelMargin;
        if (repeated && end == width)
            lo = std::min(lo, -1.0 - kTexelMargin);
        if (repeated && begin == 0)
            hi = std::max(hi, width + kTexelMargin);
        int px0 = bounds.x, px1 = bounds.x + bounds.width;
        if (tu.b != 0.0)
        {
            // Pixel centres x with tu in [lo, hi].
            const double xa = (lo - tu.c * y - tu.a) / tu.b, xb = (hi - tu.c * y - tu.a) / tu.b;
            px0 = std::max(px0, int(std::floor(std::min(xa, xb) - 0.5)) - 1);
            px1 = std::min(px1, int(std::ceil(std::max(xa, xb) - 0.5)) + 2);
        }
        else if (!(tu.At(0.0, y) >= lo && tu.At(0.0, y) <= hi))
            continue;
        if (px0 >= px1)
            continue;
        const int row = FloorDiv(py, kBlock);
        if (blockOpen && row != blockRow)
            closeBlock();
        if (!blockOpen)
        {
            blockRow = row;
            blockX0 = px0;
            blockX1 = px1;
            blockOpen = true;
        }
        blockX0 = std::min(blockX0, px0);
        blockX1 = std::max(blockX1, px1);
    }
    closeBlock();
    const int n = rects::JoinPieces(m_AlphaBlocks.data(), int(m_AlphaBlocks.size()), kMaxAlphaPieces, kAlphaPixelsWorthADraw);
    int64_t kept = 0;
    for (int k = 0; k < n; ++k)
        kept += rects::Area(m_AlphaBlocks[size_t(k)]);
    if (n > 0 && rects::Area(bounds) - kept < kAlphaPixelsWorthADraw)
        return -1;
    std::copy(m_AlphaBlocks.begin(), m_AlphaBlocks.begin() + n, pieces);
    return n;
}
