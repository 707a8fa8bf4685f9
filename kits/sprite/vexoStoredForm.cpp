#include "kits/sprite/vexoStoredForm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace VexoKit
{
namespace
{
constexpr uint32_t kStoredAnimationTag = 0x41535856; // "VXSA"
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
} // namespace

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
