// Sampler objects: the API layer's creation and deletion, and the device's
// four shared samplers that units bound for compute work sample through.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

namespace
{
const GLenum kSamplerMagFilterGLES[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
// Without mipmaps trilinear filtering is bilinear.
const GLenum kSamplerMinFilterGLES[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};

// Texels to a pixel along either screen axis (the length of the
// coordinates' change, which bounds the driver's level of detail), squared,
// at most on every triangle. Between two levels (trilinear) the base level
// alone is sampled at a level of detail up to 0, from the nearest level up to
// 0.5: each bound keeps half a level from there, for the driver's rounding.
constexpr double kMaxTexelsPerPixelSquaredBetweenLevels = 0.5;
// Squared 1.0 is one texel to a pixel, a level of detail of 0, and the 0.5 above is log2 of its
// square root, -0.5.
constexpr double kMaxTexelsPerPixelSquaredNearestLevel = 1.0;
// Draws with more indices keep the textures' own samplers unread.
constexpr int kMaxReadIndices = 6 * 4096;
// Vertices whose w differs by more than this share are not one plane's.
constexpr double kSameW = 1e-5;
// Size of the fixed arrays in ChooseBaseLevelSamplers. Samplers past the fourth candidate keep the
// texture's own filtering.
constexpr int kMaxMappedSamplers = 4;

// A float channel of `count` (2-4) components at `at`, padded as a shader
// input is (0, 0, 0, 1).
void ReadChannel(const uint8_t* at, int count, double out[4])
{
    // Components the channel lacks keep these defaults, so a 2-component position gets z = 0 and w
    // = 1.
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Copied rather than cast, as vertex data need not be aligned for floats.
    std::memcpy(values, at, sizeof(float) * size_t(count));
    for (int i = 0; i < 4; ++i)
        out[i] = values[i];
}
} // namespace

// Makes a sampler that never names mipmaps, so it reads the base level alone. Returns 0 where
// sampler objects are missing, and binding 0 leaves the texture's own parameters in force.
GLuint ApiLayerGLES::CreateSampler(int filter, int wrap, int anisoLevel)
{
    if (glGenSamplers == nullptr)
        return 0;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLenum wrapMode = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(wrapMode));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(wrapMode));
    if (gGraphicsCaps.has3DTextures)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(wrapMode));
    const int f = std::clamp(filter, 0, 2);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(kSamplerMagFilterGLES[f]));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(kSamplerMinFilterGLES[f]));
    if (gGraphicsCaps.hasAnisoFilter && anisoLevel > 0)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel)));
    return sampler;
}

// Leaves 0xFFFFFFFF in the caller's variable, so a second call on it does nothing.
void ApiLayerGLES::DeleteSampler(GLuint& sampler)
{
    if (sampler == 0 || sampler == 0xFFFFFFFFu)
        return;
    glDeleteSamplers(1, &sampler);
    sampler = 0xFFFFFFFFu;
}

// Kinds 0 to 3 bind a shared sampler, made on first use and kept for later units; any other kind
// binds 0, which gives sampling back to the texture's own parameters. The unit's last kind is
// remembered to skip repeated binds.
void GfxDeviceGLES::BindSamplerKind(int unit, int samplerKind)
{
    TextureUnitStateGLES& state = m_State.units[unit];
    if (!gGraphicsCaps.hasComputeShaders || m_Api.glBindSampler == nullptr || state.samplerKind == samplerKind)
        return;
    GLuint sampler = 0;
    if (samplerKind >= 0 && samplerKind < 4)
    {
        // 0 nearest clamped, 1 linear clamped, 2 nearest repeated, 3 linear repeated.
        GLuint& shared = m_State.sharedSamplers[samplerKind];
        // Both 0 and the deleted mark count as not made yet. Bit 0 picks the filter and the upper
        // pair repeats: kind 2 asks for filter 0 with wrap 0, kind 1 for filter 1 with wrap 1.
        if (shared == 0 || shared == 0xFFFFFFFFu)
            shared = m_Api.CreateSampler(samplerKind & 1, samplerKind < 2 ? 1 : 0, 0);
        sampler = shared;
    }
    m_Api.glBindSampler(GLuint(unit), sampler);
    state.samplerKind = samplerKind;
}

// Binds a raw GL name and brings the unit's cached state in line with it. Units out of range are
// ignored.
void GfxDeviceGLES::BindTextureToUnit(int unit, GLuint texture, GLenum target, int samplerKind)
{
    if (unit < 0 || unit >= DeviceStateGLES::kTextureUnitCount)
        return;
    TextureUnitStateGLES& state = m_State.units[unit];
    BindSamplerKind(unit, samplerKind);
    m_Api.BindTexture(unit, texture, target);
    state.texture = texture;
    state.target = target;
    // No texture ID stands behind a raw name, and ChooseBaseLevelSamplers passes over units whose
    // ID is 0.
    state.textureID = 0;
    m_State.activeUnit = unit;
    // A count, not an index: using unit 3 raises it to 4, and it never drops here.
    if (m_State.unitsInUse < unit + 1)
        m_State.unitsInUse = unit + 1;
}

// Resets the cached state without calling GL, so that later binds are not skipped on the strength
// of bindings that no longer hold.
void GfxDeviceGLES::ForgetSamplerBindings()
{
    for (TextureUnitStateGLES& unit : m_State.units)
    {
        unit.samplerKind = -1;
        unit.texture = kGLInvalidName;
        unit.target = 0;
        unit.textureID = 0;
    }
    m_State.activeUnit = -1;
    m_State.unitsInUse = 0;
}

void GfxDeviceGLES::DeleteSharedSamplers()
{
    for (GLuint& sampler : m_State.sharedSamplers)
    {
        m_Api.DeleteSampler(sampler);
        // Back to 0 from the deleted mark, so BindSamplerKind makes the sampler again when it is
        // next wanted.
        sampler = 0;
    }
}

// Swaps a mipmapped texture's sampler for a shared one that reads only the base level, where this
// draw's triangles magnify it enough that the result is the same. Candidates are gathered first,
// then one pass over the triangles finds the worst scale of each. A program must be current, and
// the units must already hold the draw's textures.
void GfxDeviceGLES::ChooseBaseLevelSamplers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                            const DrawBuffersRange* ranges, int rangeCount, const VertexChannelLayout& layout,
                                            const ChannelAssigns& channels)
{
    const std::vector<GlslGpuProgramGLES::MeshMappedSampler>& mapped = m_State.program->GetMeshMappedSamplers();
    // Per candidate: its unit, the kind it would take, its texel scale.
    int units[kMaxMappedSamplers], kinds[kMaxMappedSamplers];
    double scaleU[kMaxMappedSamplers], scaleV[kMaxMappedSamplers], bounds[kMaxMappedSamplers];
    int candidates = 0;
    for (const GlslGpuProgramGLES::MeshMappedSampler& sampler : mapped)
    {
        if (sampler.unit < 0 || sampler.unit >= DeviceStateGLES::kTextureUnitCount)
            continue;
        const TextureUnitStateGLES& unit = m_State.units[sampler.unit];
        const auto info = unit.textureID != 0 && unit.target == GL_TEXTURE_2D ? m_TextureSampling.find(unit.textureID) : m_TextureSampling.end();
        // Stands in where the shader has no scale uniform: the mesh coordinates are used as they
        // are.
        static const float kUnscaled[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        const float* scaleOffset =
            sampler.scaleOffsetLocation < 0 ? kUnscaled : m_State.program->GetValueCache().Find(size_t(sampler.scaleOffsetLocation));
        // Left alone are textures without a sampling record or mipmaps, anisotropic ones, scales
        // not in the value cache, and units whose bound name is no longer the one of their texture
        // ID.
        if (info == m_TextureSampling.end() || !info->second.mipmapped || info->second.anisoLevel > 1 || scaleOffset == nullptr ||
            candidates == kMaxMappedSamplers || GetNativeTextureName(unit.textureID) != unit.texture)
        {
            // Kind 4 is none of the shared samplers, so this also undoes a choice made for an
            // earlier draw.
            BindSamplerKind(sampler.unit, 4);
            continue;
        }
        units[candidates] = sampler.unit;
        // The numbering of BindSamplerKind: filter 2 with wrap 0 gives 1 + 2 = 3, linear repeated.
        kinds[candidates] = (info->second.filter == 0 ? 0 : 1) + (info->second.wrap == 0 ? 2 : 0);
        // Texels per unit of mesh coordinate: a scale of 2 on a texture 256 wide gives 512. The
        // offset shifts coordinates without changing their rate, so it plays no part.
        scaleU[candidates] = double(scaleOffset[0]) * info->second.width;
        scaleV[candidates] = double(scaleOffset[1]) * info->second.height;
        bounds[candidates] = info->second.filter >= 2 ? kMaxTexelsPerPixelSquaredBetweenLevels : kMaxTexelsPerPixelSquaredNearestLevel;
        ++candidates;
    }
    // Returns before any buffer is read back, which is the costly part.
    if (candidates == 0)
        return;
    double worst[kMaxMappedSamplers] = {};
    const bool holds = ReadDrawnTriangles(indexBuffer, streams, streamCount, ranges, rangeCount, layout, channels, [&](const DrawnTriangleGLES& t) {
        const double e1x = t.x[1] - t.x[0], e1y = t.y[1] - t.y[0], e2x = t.x[2] - t.x[0], e2y = t.y[2] - t.y[0];
        // Twice the triangle's signed area in pixels.
        const double det = e1x * e2y - e1y * e2x;
        if (det == 0.0)
            return true; // no pixel
        const double f1u = t.u[1] - t.u[0], f1v = t.v[1] - t.v[0], f2u = t.u[2] - t.u[0], f2v = t.v[2] - t.v[0];
        // The coordinates' change per pixel along x and along y, times det.
        const double dxu = f1u * e2y - f2u * e1y, dxv = f1v * e2y - f2v * e1y;
        const double dyu = f2u * e1x - f1u * e2x, dyv = f2v * e1x - f1v * e2x;
        // Squaring drops the sign of det, so winding does not matter. With corners (0,0), (100,0),
        // (0,100) mapped to coordinates (0,0), (1,0), (0,1), det is 10000 and dxu is 100; at 100
        // texels across, alongX / det2 is 10000² / 10000² = 1, which passes the nearest-level
        // bound and fails the trilinear one.
        const double det2 = det * det;
        for (int c = 0; c < candidates; ++c)
        {
            const double alongX = (dxu * scaleU[c]) * (dxu * scaleU[c]) + (dxv * scaleV[c]) * (dxv * scaleV[c]);
            const double alongY = (dyu * scaleU[c]) * (dyu * scaleU[c]) + (dyv * scaleV[c]) * (dyv * scaleV[c]);
            worst[c] = std::max(worst[c], std::max(alongX, alongY) / det2);
        }
        return true;
    });
    // A read that stopped early proves nothing about the triangles left, so every candidate then
    // falls back to kind 4.
    for (int c = 0; c < candidates; ++c)
        BindSamplerKind(units[c], holds && worst[c] <= bounds[c] ? kinds[c] : 4);
}

// Projects each triangle of the ranges to pixels and hands it to `visit`. Returns true only if all
// of them could be read and were accepted; triangles may already have been visited when it returns
// false, so the caller must drop what it gathered.
bool GfxDeviceGLES::ReadDrawnTriangles(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                       const DrawBuffersRange* ranges, int rangeCount, const VertexChannelLayout& layout,
                                       const ChannelAssigns& channels, const std::function<bool(const DrawnTriangleGLES&)>& visit)
{
    const uint8_t positionChannel = channels.channels[kVertexCompVertex], uvChannel = channels.channels[kVertexCompTexCoord0];
    if (positionChannel >= kShaderChannelCount || uvChannel >= kShaderChannelCount)
        return false;
    const ChannelInfo& position = layout.channels[positionChannel];
    const ChannelInfo& uv = layout.channels[uvChannel];
    // ReadChannel takes floats and at most four of them, and the coordinates need two.
    if (position.format != kChannelFormatFloat || position.dimension < 2 || position.dimension > 4 || uv.format != kChannelFormatFloat ||
        uv.dimension < 2 || position.stream >= streamCount || uv.stream >= streamCount)
        return false;
    const VertexStreamSource& positionStream = streams[position.stream];
    const VertexStreamSource& uvStream = streams[uv.stream];
    if (positionStream.buffer == nullptr || uvStream.buffer == nullptr || positionStream.stride <= 0 || uvStream.stride <= 0)
        return false;
    Matrix4x4f mvp;
    MultiplyMatrices4x4(m_State.projection, m_State.worldView, mvp);
    // Clip space spans 2 units across the viewport, so 1920 pixels give a factor of 960. The
    // viewport's origin is left out because only differences between corners are used.
    const double halfWidth = 0.5 * m_State.viewport.width, halfHeight = 0.5 * m_State.viewport.height;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if (range.topology != kPrimitiveTriangles || range.instanceCount > 1)
            return false;
        const bool indexed = indexBuffer != nullptr;
        const int count = indexed ? range.indexCount : range.vertexCount;
        // Bounds the work per draw: 24576 indices are 8192 triangles.
        if (count > kMaxReadIndices)
            return false;
        const uint16_t* indices = nullptr;
        if (indexed)
        {
            indices = reinterpret_cast<const uint16_t*>(
                static_cast<IndexBufferGLES*>(indexBuffer)->ReadBack(range.firstIndexByte, int64_t(count) * 2));
            // 16-bit indices cannot start on an odd byte.
            if (indices == nullptr || (range.firstIndexByte & 1) != 0)
                return false;
        }
        // Starts inverted for indexed draws so that the first index replaces both ends.
        int lowest = indexed ? 0xFFFF : 0, highest = indexed ? 0 : count - 1;
        for (int i = 0; indexed && i < count; ++i)
        {
            lowest = std::min<int>(lowest, indices[i]);
            highest = std::max<int>(highest, indices[i]);
        }
        // Only the span of vertices in use is read: base vertex 100 with indices 4 to 9 starts at
        // 104 and covers 6 vertices.
        const int64_t first = int64_t(indexed ? range.baseVertex : range.firstVertex) + lowest;
        if (first < 0)
            return false;
        // Too few for a triangle. This also keeps an empty indexed range, whose ends are still
        // inverted, from giving a negative vertex count.
        if (count < 3)
            continue;
        const int64_t vertices = highest - lowest + 1;
        auto readBack = [&](const VertexStreamSource& stream, const ChannelInfo& channel) {
            // The last vertex is read just to the end of its channel: 6 vertices of stride 20 with
            // two floats at offset 12 take 5 * 20 + 12 + 8 = 120 bytes.
            return static_cast<VertexBufferGLES*>(stream.buffer)
                ->ReadBack(stream.offset + first * stream.stride, (vertices - 1) * stream.stride + channel.offset + 4 * channel.dimension);
        };
        const uint8_t* positions = readBack(positionStream, position);
        const uint8_t* uvs = readBack(uvStream, uv);
        if (positions == nullptr || uvs == nullptr)
            return false;
        for (int t = 0; t + 2 < count; t += 3)
        {
            DrawnTriangleGLES triangle;
            double w[3];
            for (int corner = 0; corner < 3; ++corner)
            {
                // Rebased, since the data read back begins at the lowest vertex used.
                const int64_t vertex = (indexed ? indices[t + corner] : t + corner) - lowest;
                double p[4], coordinates[4];
                ReadChannel(positions + vertex * positionStream.stride + position.offset, position.dimension, p);
                ReadChannel(uvs + vertex * uvStream.stride + uv.offset, 2, coordinates);
                double clip[4];
                for (int row = 0; row < 4; ++row)
                    clip[row] = mvp.Get(row, 0) * p[0] + mvp.Get(row, 1) * p[1] + mvp.Get(row, 2) * p[2] + mvp.Get(row, 3) * p[3];
                // A corner at or behind the eye would need clipping first. Written negated so that
                // a NaN is turned away too.
                if (!(clip[3] > 0.0))
                    return false;
                triangle.x[corner] = clip[0] / clip[3] * halfWidth;
                triangle.y[corner] = clip[1] / clip[3] * halfHeight;
                w[corner] = clip[3];
                triangle.u[corner] = coordinates[0];
                triangle.v[corner] = coordinates[1];
            }
            // Interpolation is affine on the screen only where w is the same.
            if (std::fabs(w[1] - w[0]) > kSameW * w[0] || std::fabs(w[2] - w[0]) > kSameW * w[0])
                return false;
            if (!visit(triangle))
                return false;
        }
    }
    return true;
}
