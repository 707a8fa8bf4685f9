#include "kits/sprite/vexoStoredForm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace VexoKit
{
namespace
{
constexpr uint32_t kStoredCollectionTag = 0x43535856; // "VXSC"
constexpr uint32_t kStoredAnimationTag = 0x41535856;  // "VXSA"
constexpr uint32_t kStoredFontTag = 0x46535856;       // "VXSF"
constexpr uint32_t kStoredFormVersion = 1;

class StoredWriter
{
public:
    std::vector<uint8_t> bytes;

    template <class T> void Put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutString(const std::string& s)
    {
        Put(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    template <class T> void PutArray(const std::vector<T>& values)
    {
        Put(static_cast<uint32_t>(values.size()));
        for (const T& v : values)
            Put(v);
    }
};

// Reads what is there and nothing more: the first failure sticks, and every
// later read answers zero.
class StoredReader
{
public:
    StoredReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Failed() const { return m_Failed; }
    const std::string& Problem() const { return m_Problem; }
    size_t Remaining() const { return m_Failed ? 0 : m_Size - m_Offset; }
    void Fail(const std::string& problem)
    {
        if (!m_Failed)
            m_Problem = problem;
        m_Failed = true;
    }

    template <class T> T Get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (Remaining() < sizeof(T))
        {
            Fail("it ends early");
            return value;
        }
        std::memcpy(&value, m_Data + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return value;
    }
    // A count of elements each at least `minimumSize` bytes long.
    uint32_t Count(size_t minimumSize)
    {
        uint32_t n = Get<uint32_t>();
        if (minimumSize != 0 && n > Remaining() / minimumSize)
        {
            Fail("a count of " + std::to_string(n) + " is more than it holds");
            return 0;
        }
        return n;
    }
    std::string GetString()
    {
        uint32_t n = Count(1);
        std::string s(reinterpret_cast<const char*>(m_Data + m_Offset), Failed() ? 0 : n);
        m_Offset += Failed() ? 0 : n;
        return s;
    }
    template <class T> std::vector<T> GetArray()
    {
        uint32_t n = Count(sizeof(T));
        std::vector<T> values(n);
        for (uint32_t i = 0; i < n && !Failed(); ++i)
            values[i] = Get<T>();
        return values;
    }
    bool Header(uint32_t tag, const char* what)
    {
        if (Get<uint32_t>() != tag)
        {
            Fail(std::string("it is not a ") + what);
            return false;
        }
        uint32_t version = Get<uint32_t>();
        if (version != kStoredFormVersion)
            Fail("its version " + std::to_string(version) + " is not one this kit reads");
        return !Failed();
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
    bool m_Failed = false;
    std::string m_Problem;
};

bool Refuse(const StoredReader& in, const std::string& fileName, const char* what, std::string& error)
{
    error = "The " + std::string(what) + " '" + fileName + "' cannot be read: " + in.Problem();
    return false;
}

void PutOutlines(StoredWriter& out, const std::vector<vexoCollider2DData>& outlines)
{
    out.Put(static_cast<uint32_t>(outlines.size()));
    for (const vexoCollider2DData& o : outlines)
        out.PutArray(o.points);
}

std::vector<vexoCollider2DData> GetOutlines(StoredReader& in)
{
    uint32_t n = in.Count(4);
    std::vector<vexoCollider2DData> outlines(n);
    for (uint32_t i = 0; i < n && !in.Failed(); ++i)
        outlines[i].points = in.GetArray<Vector2>();
    return outlines;
}

void CheckIndices(StoredReader& in, const std::vector<int32_t>& indices, size_t vertexCount, const char* what)
{
    for (int32_t index : indices)
        if (index < 0 || static_cast<size_t>(index) >= vertexCount)
        {
            in.Fail(std::string(what) + " index " + std::to_string(index) + " is outside its " + std::to_string(vertexCount) + " vertices");
            return;
        }
}
} // namespace

std::vector<uint8_t> WriteStoredCollection(const vexoSpriteCollectionData& c)
{
    StoredWriter out;
    out.Put(kStoredCollectionTag);
    out.Put(kStoredFormVersion);
    out.Put(c.version);
    out.PutString(c.spriteCollectionName);
    out.Put(static_cast<uint8_t>(c.premultipliedAlpha));
    out.Put(c.invOrthoSize);
    out.Put(c.halfTargetHeight);
    out.Put(static_cast<uint32_t>(c.materials.size()));
    out.Put(static_cast<uint32_t>(c.spriteDefinitions.size()));
    for (const vexoSpriteDefinition& d : c.spriteDefinitions)
    {
        out.PutString(d.name);
        out.PutArray(d.boundsData);
        out.PutArray(d.untrimmedBoundsData);
        out.Put(d.texelSize);
        out.PutArray(d.positions);
        out.PutArray(d.normals);
        out.PutArray(d.tangents);
        out.PutArray(d.uvs);
        out.PutArray(d.indices);
        out.Put(d.materialId);
        out.Put(static_cast<int32_t>(d.flipped));
        out.Put(static_cast<uint8_t>(d.complexGeometry));
        out.Put(static_cast<int32_t>(d.physicsEngine));
        out.Put(static_cast<int32_t>(d.colliderType));
        out.PutArray(d.colliderVertices);
        out.PutArray(d.colliderIndicesFwd);
        out.PutArray(d.colliderIndicesBack);
        PutOutlines(out, d.polygonCollider2D);
        PutOutlines(out, d.edgeCollider2D);
        out.Put(static_cast<uint32_t>(d.attachPoints.size()));
        for (const auto& a : d.attachPoints)
        {
            out.PutString(a.name);
            out.Put(a.position);
            out.Put(a.angle);
        }
    }
    return out.bytes;
}

bool ReadStoredCollection(const uint8_t* data, size_t size, const std::string& fileName, vexoSpriteCollectionData& c, std::string& error)
{
    StoredReader in(data, size);
    vexoSpriteCollectionData read;
    if (in.Header(kStoredCollectionTag, "sprite collection"))
    {
        read.version = in.Get<int32_t>();
        read.spriteCollectionName = in.GetString();
        read.premultipliedAlpha = in.Get<uint8_t>() != 0;
        read.invOrthoSize = in.Get<float>();
        read.halfTargetHeight = in.Get<float>();
        uint32_t materialCount = in.Count(0);
        // The smallest definition is 85 bytes of counts and fields.
        uint32_t n = in.Count(85);
        read.spriteDefinitions.resize(n);
        for (uint32_t i = 0; i < n && !in.Failed(); ++i)
        {
            vexoSpriteDefinition& d = read.spriteDefinitions[i];
            d.name = in.GetString();
            d.boundsData = in.GetArray<Vector3>();
            d.untrimmedBoundsData = in.GetArray<Vector3>();
            d.texelSize = in.Get<Vector2>();
            d.positions = in.GetArray<Vector3>();
            d.normals = in.GetArray<Vector3>();
            d.tangents = in.GetArray<Vector4>();
            d.uvs = in.GetArray<Vector2>();
            d.indices = in.GetArray<int32_t>();
            d.materialId = in.Get<int32_t>();
            int32_t flipped = in.Get<int32_t>();
            d.complexGeometry = in.Get<uint8_t>() != 0;
            int32_t physics = in.Get<int32_t>();
            int32_t collider = in.Get<int32_t>();
            d.colliderVertices = in.GetArray<Vector3>();
            d.colliderIndicesFwd = in.GetArray<int32_t>();
            d.colliderIndicesBack = in.GetArray<int32_t>();
            d.polygonCollider2D = GetOutlines(in);
            d.edgeCollider2D = GetOutlines(in);
            uint32_t points = in.Count(20);
            d.attachPoints.resize(points);
            for (uint32_t k = 0; k < points && !in.Failed(); ++k)
            {
                d.attachPoints[k].name = in.GetString();
                d.attachPoints[k].position = in.Get<Vector3>();
                d.attachPoints[k].angle = in.Get<float>();
            }
            if (in.Failed())
                break;
            if (flipped < 0 || flipped > 2 || physics < 0 || physics > 1 || collider < 0 || collider > 3)
                in.Fail("sprite " + std::to_string(i) + " has an unknown flip, physics or collider kind");
            d.flipped = static_cast<vexoSpriteDefinition::FlipMode>(flipped);
            d.physicsEngine = static_cast<vexoSpriteDefinition::PhysicsEngine>(physics);
            d.colliderType = static_cast<vexoSpriteDefinition::ColliderType>(collider);
            if (d.uvs.size() != d.positions.size())
                in.Fail("sprite " + std::to_string(i) + " has " + std::to_string(d.uvs.size()) + " texture coordinates for " +
                        std::to_string(d.positions.size()) + " positions");
            CheckIndices(in, d.indices, d.positions.size(), "a triangle");
            CheckIndices(in, d.colliderIndicesFwd, d.colliderVertices.size(), "a collider");
            CheckIndices(in, d.colliderIndicesBack, d.colliderVertices.size(), "a collider");
            if (d.materialId < 0 || static_cast<uint32_t>(d.materialId) >= std::max<uint32_t>(materialCount, 1))
                in.Fail("sprite " + std::to_string(i) + " names material " + std::to_string(d.materialId) + " of " +
                        std::to_string(materialCount));
        }
        if (!in.Failed() && in.Remaining() != 0)
            in.Fail(std::to_string(in.Remaining()) + " bytes follow its end");
    }
    if (in.Failed())
        return Refuse(in, fileName, "sprite collection", error);
    // Materials are the caller's: it gives the list the ids index.
    read.materials = std::move(c.materials);
    read.material = read.materials.empty() ? nullptr : read.materials[0];
    for (vexoSpriteDefinition& d : read.spriteDefinitions)
        d.material =
            static_cast<size_t>(d.materialId) < read.materials.size() ? read.materials[static_cast<size_t>(d.materialId)] : nullptr;
    read.materialIdsValid = true;
    c = std::move(read);
    return true;
}

std::vector<uint8_t> WriteStoredAnimation(const vexoSpriteAnimation& library,
                                          const std::vector<const vexoSpriteCollectionData*>& collections)
{
    StoredWriter out;
    out.Put(kStoredAnimationTag);
    out.Put(kStoredFormVersion);
    out.Put(static_cast<uint32_t>(library.clips.size()));
    for (const auto& clip : library.clips)
    {
        out.PutString(clip->name);
        out.Put(clip->fps);
        out.Put(clip->loopStart);
        out.Put(static_cast<int32_t>(clip->wrapMode));
        out.Put(static_cast<uint32_t>(clip->FrameCount()));
        for (int i = 0; i < clip->FrameCount(); ++i)
        {
            const vexoSpriteAnimationFrame& f = *clip->GetFrame(i);
            int32_t slot = -1;
            for (size_t k = 0; k < collections.size(); ++k)
                if (collections[k] == f.spriteCollection)
                    slot = static_cast<int32_t>(k);
            out.Put(slot);
            out.Put(f.spriteId);
            out.Put(static_cast<uint8_t>(f.triggerEvent));
            out.PutString(f.eventInfo);
            out.Put(f.eventInt);
            out.Put(f.eventFloat);
        }
    }
    return out.bytes;
}

bool ReadStoredAnimation(const uint8_t* data, size_t size, const std::string& fileName,
                         const std::vector<vexoSpriteCollectionData*>& collections, vexoSpriteAnimation& library, std::string& error)
{
    StoredReader in(data, size);
    vexoSpriteAnimation read;
    if (in.Header(kStoredAnimationTag, "sprite animation"))
    {
        uint32_t clips = in.Count(20);
        for (uint32_t c = 0; c < clips && !in.Failed(); ++c)
        {
            vexoSpriteAnimationClip& clip = read.AddClip(in.GetString());
            clip.fps = in.Get<float>();
            // As the recipe: a rate is a positive number of frames a second.
            if (!in.Failed() && !(std::isfinite(clip.fps) && clip.fps > 0.0f))
                in.Fail("clip '" + clip.name + "' has a frame rate of " + std::to_string(clip.fps));
            clip.loopStart = in.Get<int32_t>();
            int32_t mode = in.Get<int32_t>();
            if (mode < 0 || mode > 6)
                in.Fail("clip '" + clip.name + "' has an unknown wrap mode " + std::to_string(mode));
            clip.wrapMode = static_cast<vexoSpriteAnimationClip::WrapMode>(mode);
            uint32_t frames = in.Count(21);
            clip.frames = std::make_unique<vexoSpriteAnimationClip::FrameList>();
            for (uint32_t i = 0; i < frames && !in.Failed(); ++i)
            {
                int32_t slot = in.Get<int32_t>();
                if (slot < -1 || slot >= static_cast<int32_t>(collections.size()))
                    in.Fail("clip '" + clip.name + "' names collection " + std::to_string(slot) + " of " +
                            std::to_string(collections.size()));
                vexoSpriteAnimationFrame& f =
                    clip.AddFrame(slot >= 0 && !in.Failed() ? collections[static_cast<size_t>(slot)] : nullptr, in.Get<int32_t>());
                f.triggerEvent = in.Get<uint8_t>() != 0;
                f.eventInfo = in.GetString();
                f.eventInt = in.Get<int32_t>();
                f.eventFloat = in.Get<float>();
            }
        }
        if (!in.Failed() && in.Remaining() != 0)
            in.Fail(std::to_string(in.Remaining()) + " bytes follow its end");
    }
    if (in.Failed())
        return Refuse(in, fileName, "sprite animation", error);
    library.clips = std::move(read.clips);
    return true;
}

namespace
{
void PutGlyph(StoredWriter& out, const vexoFontChar& g)
{
    out.Put(g.p0);
    out.Put(g.p1);
    out.Put(g.uv0);
    out.Put(g.uv1);
    out.Put(static_cast<uint8_t>(g.flipped));
    out.PutArray(g.gradientUv);
    out.Put(g.advance);
    out.Put(g.channel);
}

// The bytes of a glyph without gradient coordinates.
constexpr size_t kStoredGlyphSize = 61;

void GetGlyph(StoredReader& in, vexoFontChar& g, const std::string& where)
{
    g.p0 = in.Get<Vector3>();
    g.p1 = in.Get<Vector3>();
    g.uv0 = in.Get<Vector3>();
    g.uv1 = in.Get<Vector3>();
    g.flipped = in.Get<uint8_t>() != 0;
    g.gradientUv = in.GetArray<Vector2>();
    g.advance = in.Get<float>();
    g.channel = in.Get<int32_t>();
    if (g.channel < 0 || g.channel > 3)
        in.Fail(where + " is in channel " + std::to_string(g.channel));
}
} // namespace

std::vector<uint8_t> WriteStoredFont(const vexoFontData& font)
{
    StoredWriter out;
    out.Put(kStoredFontTag);
    out.Put(kStoredFormVersion);
    out.Put(font.version);
    out.Put(font.lineHeight);
    out.Put(font.texelSize);
    out.Put(font.invOrthoSize);
    out.Put(font.halfTargetHeight);
    out.Put(static_cast<uint8_t>(font.isPacked));
    out.Put(static_cast<uint8_t>(font.premultipliedAlpha));
    out.Put(static_cast<uint8_t>(font.textureGradients));
    out.Put(font.gradientCount);
    out.Put(static_cast<uint32_t>(font.chars.size()));
    for (const vexoFontChar& g : font.chars)
        PutGlyph(out, g);
    out.PutArray(font.kerning);
    // The map form follows only when the font has one: older data ends here.
    if (font.useDictionary || !font.charDictKeys.empty() || !font.charDictValues.empty())
    {
        out.Put(static_cast<uint8_t>(font.useDictionary));
        out.PutArray(font.charDictKeys);
        out.Put(static_cast<uint32_t>(font.charDictValues.size()));
        for (const vexoFontChar& g : font.charDictValues)
            PutGlyph(out, g);
    }
    return out.bytes;
}

bool ReadStoredFont(const uint8_t* data, size_t size, const std::string& fileName, vexoFontData& font, std::string& error)
{
    StoredReader in(data, size);
    vexoFontData read;
    if (in.Header(kStoredFontTag, "bitmap font"))
    {
        read.version = in.Get<int32_t>();
        read.lineHeight = in.Get<float>();
        read.texelSize = in.Get<Vector2>();
        read.invOrthoSize = in.Get<float>();
        read.halfTargetHeight = in.Get<float>();
        read.isPacked = in.Get<uint8_t>() != 0;
        read.premultipliedAlpha = in.Get<uint8_t>() != 0;
        read.textureGradients = in.Get<uint8_t>() != 0;
        read.gradientCount = in.Get<int32_t>();
        uint32_t chars = in.Count(kStoredGlyphSize);
        read.chars.resize(chars);
        for (uint32_t i = 0; i < chars && !in.Failed(); ++i)
            GetGlyph(in, read.chars[i], "glyph " + std::to_string(i));
        read.kerning = in.GetArray<vexoFontKerning>();
        if (!in.Failed() && in.Remaining() != 0)
        {
            read.useDictionary = in.Get<uint8_t>() != 0;
            read.charDictKeys = in.GetArray<int32_t>();
            uint32_t values = in.Count(kStoredGlyphSize);
            read.charDictValues.resize(values);
            for (uint32_t i = 0; i < values && !in.Failed(); ++i)
                GetGlyph(in, read.charDictValues[i], "map glyph " + std::to_string(i));
            if (!in.Failed() && values != read.charDictKeys.size())
                in.Fail(std::to_string(read.charDictKeys.size()) + " map codes for " + std::to_string(values) + " glyphs");
        }
        if (!in.Failed() && in.Remaining() != 0)
            in.Fail(std::to_string(in.Remaining()) + " bytes follow its end");
    }
    if (in.Failed())
        return Refuse(in, fileName, "bitmap font", error);
    read.material = font.material;
    font = std::move(read);
    return true;
}

namespace
{
std::string IndexOutside(const std::vector<int32_t>& indices, size_t vertexCount, const char* what)
{
    for (int32_t index : indices)
        if (index < 0 || static_cast<size_t>(index) >= vertexCount)
            return std::string(what) + " index " + std::to_string(index) + " is outside its " + std::to_string(vertexCount) + " vertices";
    return std::string();
}
} // namespace

bool CheckStoredCollection(const vexoSpriteCollectionData& c, const std::string& name, std::string& error)
{
    std::string problem;
    const size_t materialCount = std::max<size_t>(c.materials.size(), 1);
    for (size_t i = 0; i < c.spriteDefinitions.size() && problem.empty(); ++i)
    {
        const vexoSpriteDefinition& d = c.spriteDefinitions[i];
        const std::string sprite = "sprite " + std::to_string(i);
        const auto flipped = static_cast<int32_t>(d.flipped), physics = static_cast<int32_t>(d.physicsEngine),
                   collider = static_cast<int32_t>(d.colliderType);
        if (flipped < 0 || flipped > 2 || physics < 0 || physics > 1 || collider < 0 || collider > 3)
            problem = sprite + " has an unknown flip, physics or collider kind";
        else if (d.uvs.size() != d.positions.size())
            problem = sprite + " has " + std::to_string(d.uvs.size()) + " texture coordinates for " + std::to_string(d.positions.size()) +
                      " positions";
        else if (d.materialId < 0 || static_cast<size_t>(d.materialId) >= materialCount)
            problem = sprite + " names material " + std::to_string(d.materialId) + " of " + std::to_string(c.materials.size());
        else
        {
            // A slot without a mesh keeps the quad's triangles and draws nothing.
            if (!d.positions.empty())
                problem = IndexOutside(d.indices, d.positions.size(), "a triangle");
            if (problem.empty())
                problem = IndexOutside(d.colliderIndicesFwd, d.colliderVertices.size(), "a collider");
            if (problem.empty())
                problem = IndexOutside(d.colliderIndicesBack, d.colliderVertices.size(), "a collider");
            if (!problem.empty())
                problem = sprite + ": " + problem;
        }
    }
    if (problem.empty())
        return true;
    error = "The sprite collection '" + name + "' cannot be used: " + problem;
    return false;
}

bool CheckStoredFont(const vexoFontData& font, const std::string& name, std::string& error)
{
    std::string problem;
    auto checkChannels = [&](const std::vector<vexoFontChar>& glyphs, const char* what)
    {
        for (size_t i = 0; i < glyphs.size() && problem.empty(); ++i)
            if (glyphs[i].channel < 0 || glyphs[i].channel > 3)
                problem = what + std::to_string(i) + " is in channel " + std::to_string(glyphs[i].channel);
    };
    checkChannels(font.chars, "glyph ");
    checkChannels(font.charDictValues, "map glyph ");
    if (problem.empty() && font.charDictKeys.size() != font.charDictValues.size())
        problem = std::to_string(font.charDictKeys.size()) + " map codes for " + std::to_string(font.charDictValues.size()) + " glyphs";
    if (problem.empty())
        return true;
    error = "The bitmap font '" + name + "' cannot be used: " + problem;
    return false;
}
} // namespace VexoKit
