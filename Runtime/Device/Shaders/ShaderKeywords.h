#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A set of up to 128 shader keywords: bit i of word i / 64.
struct ShaderKeywordSet
{
    uint64_t words[2] = {0, 0};

    void Enable(int index) { words[index >> 6] |= uint64_t(1) << (index & 63); }
    void Disable(int index) { words[index >> 6] &= ~(uint64_t(1) << (index & 63)); }
    bool IsEnabled(int index) const { return (words[index >> 6] & (uint64_t(1) << (index & 63))) != 0; }
    void Clear() { words[0] = words[1] = 0; }
    bool IsEmpty() const { return words[0] == 0 && words[1] == 0; }
    bool operator==(const ShaderKeywordSet& o) const { return words[0] == o.words[0] && words[1] == o.words[1]; }
    bool operator!=(const ShaderKeywordSet& o) const { return !(*this == o); }

    // A blank-separated list into a set; unknown names become keywords.
    static void FromString(const std::string& text, ShaderKeywordSet& set);
    // The names of the set, sorted byte-wise.
    static void ToNames(const ShaderKeywordSet& set, std::vector<std::string>& names);
    static void ToString(const ShaderKeywordSet& set, std::string& text);
};

enum
{
    kMaxShaderKeywords = 128,
    kBuiltinShaderKeywordCount = 31
};

// The process-wide keyword registry: names to bit indices, handed out in
// creation order and never reused. The 31 built-in keywords take 0 to 30.
namespace ShaderKeywordMap
{
// The index of a keyword, creating it when new; beyond 128 keywords the
// overflow is reported (once per text) and 127 is returned.
int Create(const std::string& name);
// The name of an index, or the empty string.
std::string GetName(int index);
int GetCount();
// Start-up and shutdown of the registry.
void Initialize();
void Cleanup();
} // namespace ShaderKeywordMap

// The globally enabled keywords (the global property sheet sits beside them).
namespace Tintwork
{
class PropertySheet;
}

struct GlobalShaderState
{
    int32_t m_KeywordWordCount = 0;
    ShaderKeywordSet m_GlobalKeywords;
    // Globally set shader properties (made on first use, kept for the process).
    Tintwork::PropertySheet* m_GlobalProperties = nullptr;

    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    bool IsKeywordEnabled(const std::string& name) const;
};
GlobalShaderState& GetGlobalShaderState();
