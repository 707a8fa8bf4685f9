/*
 * Interns tag texts into small integers, which are positions in one list of names guarded by a
 * lock. Looking up an unknown text registers it, so ids only grow and are never reused. Tag maps
 * hold such ids both as keys and as values.
 */
#include "Runtime/Device/Shaders/ShaderTags.h"

#include <mutex>
#include <vector>

namespace
{
int ShaderTagLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : static_cast<unsigned char>(c);
}

struct ShaderTagLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            const int ca = ShaderTagLowerAscii(a[i]), cb = ShaderTagLowerAscii(b[i]);
            if (ca != cb)
                return ca < cb;
        }
        // With an equal common part the shorter text sorts first, so "Vertex" comes before
        // "VertexLM".
        return a.size() < b.size();
    }
};

struct ShaderTagRegistry
{
    std::mutex lock;
    std::map<std::string, int32_t, ShaderTagLess> ids;
    std::vector<std::string> names;

    ShaderTagRegistry()
    {
        // The position here is the id, so the order must match BuiltinShaderTagID: "QUEUE" at
        // position 7 is kQueueTagID.
        static const char* const kBuiltin[] = {
            "LIGHTMODE", "SHADOWCASTER",   "SHADOWCOLLECTOR",      "Vertex",          "VertexLM",     "VertexLMRGBM", "true",
            "QUEUE",     "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT"};
        for (const char* name : kBuiltin)
            Add(name);
    }
    int32_t Add(const std::string& name)
    {
        // The first spelling stays: "LightMode" finds id 0, whose name remains "LIGHTMODE".
        auto it = ids.find(name);
        if (it != ids.end())
            return it->second;
        const int32_t id = static_cast<int32_t>(names.size());
        ids.emplace(name, id);
        names.push_back(name);
        return id;
    }
};

ShaderTagRegistry& GetShaderTagRegistry()
{
    static ShaderTagRegistry s_ShaderTagRegistry;
    return s_ShaderTagRegistry;
}
} // namespace

int32_t ShaderTagID(const std::string& name)
{
    ShaderTagRegistry& r = GetShaderTagRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.Add(name);
}

std::string ShaderTagName(int32_t id)
{
    ShaderTagRegistry& r = GetShaderTagRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // The text is copied while the lock is held, since a later Add may move the vector's strings.
    return id >= 0 && id < static_cast<int32_t>(r.names.size()) ? r.names[id] : std::string("<unknown tag>");
}

int32_t FindShaderTag(const ShaderTagMap& tags, int32_t tag)
{
    auto it = tags.find(tag);
    return it == tags.end() ? -1 : it->second;
}
