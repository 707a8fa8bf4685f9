/*
 * Hands out bit indices for shader keyword names and turns keyword sets into text and back. The
 * name-to-index map is made by the first call that needs it, built-in keywords first, and the
 * ShaderKeywordMap functions hold one mutex while they use it. Names given to
 * ShaderKeywordSet::FromString and to the GlobalShaderState methods go through
 * ShaderKeywordMap::Create, so an unknown name takes up an index. A new keyword also updates the
 * word count in the global state, and Cleanup resets the map and that state together.
 */
#include "Runtime/Device/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "Core/Logging/LogAssert.h"

namespace
{
// The position in this table is the bit index, since EnsureRegistry creates the keywords in this
// order: SPOT is 0, LOD_FADE_CROSSFADE is 30. Inserting a name shifts the ones after it.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF",
    "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR", "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE", "VELKO_HDR_ON", "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE"};

// Shader loading may create keywords off the main thread, like property names.
std::recursive_mutex s_KeywordMutex;
std::map<std::string, int>* s_Keywords = nullptr;

int CreateLocked(const std::string& name);

void EnsureRegistry()
{
    if (s_Keywords != nullptr)
        return;
    // The pointer is set before the built-ins are created: CreateLocked calls EnsureRegistry
    // again, which must find the map and return at once.
    s_Keywords = new std::map<std::string, int>();
    for (const char* keyword : kBuiltinKeywords)
        CreateLocked(keyword);
}

int CreateLocked(const std::string& name)
{
    EnsureRegistry();
    auto it = s_Keywords->find(name);
    if (it != s_Keywords->end())
        return it->second;
    const int count = static_cast<int>(s_Keywords->size());
    if (count < kMaxShaderKeywords)
    {
        s_Keywords->emplace(name, count);
        // `count` is the new keyword's index, so this is the number of 64-bit words in use: index
        // 63 gives 1, index 64 gives 2.
        GetGlobalShaderState().m_KeywordWordCount = count / 64 + 1;
        return count;
    }
    std::string message = "Maximum number (" + std::to_string(kMaxShaderKeywords) + ") of shader keywords exceeded, keyword " + name +
                          " will be ignored.\nYou will have to delete some shaders or make them use less keywords.\nKeywords used in project now:";
    for (const auto& entry : *s_Keywords)
        message += " " + entry.first;
    ReportMessageOnce(message, kScriptingError, 0);
    return kMaxShaderKeywords - 1;
}
} // namespace

namespace ShaderKeywordMap
{
int Create(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(s_KeywordMutex);
    return CreateLocked(name);
}

std::string GetName(int index)
{
    std::lock_guard<std::recursive_mutex> lock(s_KeywordMutex);
    EnsureRegistry();
    for (const auto& entry : *s_Keywords)
        if (entry.second == index)
            return entry.first;
    return std::string();
}

int GetCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_KeywordMutex);
    EnsureRegistry();
    return static_cast<int>(s_Keywords->size());
}

void Initialize()
{
    std::lock_guard<std::recursive_mutex> lock(s_KeywordMutex);
    EnsureRegistry();
}

void Cleanup()
{
    std::lock_guard<std::recursive_mutex> lock(s_KeywordMutex);
    delete s_Keywords;
    s_Keywords = nullptr;
    GlobalShaderState& state = GetGlobalShaderState();
    state.m_KeywordWordCount = 0;
    // The enabled bits go with the map, since a rebuilt registry may give the same index to
    // another name.
    state.m_GlobalKeywords.Clear();
}
} // namespace ShaderKeywordMap

void ShaderKeywordSet::FromString(const std::string& text, ShaderKeywordSet& set)
{
    set.Clear();
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find(' ', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // Repeated blanks give an empty piece, which is skipped, so no keyword with an empty name
        // is made.
        if (stop > start)
            set.Enable(ShaderKeywordMap::Create(text.substr(start, stop - start)));
        start = stop + 1;
    }
}

void ShaderKeywordSet::ToNames(const ShaderKeywordSet& set, std::vector<std::string>& names)
{
    names.clear();
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (set.IsEnabled(i))
            names.push_back(ShaderKeywordMap::GetName(i));
    std::sort(names.begin(), names.end());
}

void ShaderKeywordSet::ToString(const ShaderKeywordSet& set, std::string& text)
{
    std::vector<std::string> names;
    ToNames(set, names);
    size_t length = 0;
    for (const std::string& name : names)
        length += name.size() + 1;
    text.clear();
    text.reserve(length);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            text += ' ';
        text += names[i];
    }
}

GlobalShaderState& GetGlobalShaderState()
{
    static GlobalShaderState s_State;
    return s_State;
}

void GlobalShaderState::EnableKeyword(const std::string& name)
{
    m_GlobalKeywords.Enable(ShaderKeywordMap::Create(name));
}

void GlobalShaderState::DisableKeyword(const std::string& name)
{
    m_GlobalKeywords.Disable(ShaderKeywordMap::Create(name));
}

bool GlobalShaderState::IsKeywordEnabled(const std::string& name) const
{
    // Asking about an unknown name registers it too, so even a query can use up one of the 128
    // indices.
    return m_GlobalKeywords.IsEnabled(ShaderKeywordMap::Create(name));
}
