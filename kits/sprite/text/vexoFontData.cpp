#include "kits/sprite/text/vexoFontData.h"

namespace VexoKit
{
void vexoFontData::InitDictionary()
{
    if (!useDictionary || m_DictBuilt)
        return;
    m_CharDict.reserve(charDictKeys.size());
    size_t n = charDictKeys.size() < charDictValues.size() ? charDictKeys.size() : charDictValues.size();
    for (size_t i = 0; i < n; ++i)
        m_CharDict[charDictKeys[i]] = charDictValues[i];
    m_DictBuilt = true;
}

void vexoFontData::SetDictionary(const std::vector<std::pair<int32_t, vexoFontChar>>& dict)
{
    charDictKeys.clear();
    charDictValues.clear();
    for (const auto& [key, glyph] : dict)
    {
        charDictKeys.push_back(key);
        charDictValues.push_back(glyph);
    }
}

const vexoFontChar* vexoFontData::Lookup(int32_t code, int32_t& usedCode) const
{
    if (useDictionary)
    {
        auto it = m_CharDict.find(code);
        usedCode = code;
        if (it == m_CharDict.end())
        {
            usedCode = 0;
            it = m_CharDict.find(0);
        }
        return it != m_CharDict.end() ? &it->second : nullptr;
    }
    if (code >= 0 && static_cast<size_t>(code) < chars.size())
    {
        usedCode = code;
        return &chars[static_cast<size_t>(code)];
    }
    usedCode = 0;
    return chars.empty() ? nullptr : &chars[0];
}

bool vexoFontData::Holds(int32_t code) const
{
    if (useDictionary)
        return m_CharDict.count(code) != 0;
    return code >= 0 && static_cast<size_t>(code) < chars.size();
}
} // namespace VexoKit
