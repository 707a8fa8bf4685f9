#pragma once

#include <map>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// One vertex declaration per distinct channel layout, made on first use and
// kept until the cache is cleared. A device's own cache makes and destroys
// its own declaration class.
class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;
    // A derived cache clears itself first, so that its own destruction runs.
    virtual ~VertexDeclarationCache() { Clear(); }

    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout)
    {
        auto it = m_Declarations.find(layout);
        if (it != m_Declarations.end())
            return it->second;
        VertexDeclaration* declaration = CreateVertexDeclaration(layout);
        m_Declarations.emplace(layout, declaration);
        return declaration;
    }
    void Clear()
    {
        for (auto& entry : m_Declarations)
            DestroyVertexDeclaration(entry.second);
        m_Declarations.clear();
    }
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout)
    {
        VertexDeclaration* declaration = new VertexDeclaration();
        declaration->layout = layout;
        return declaration;
    }
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) { delete declaration; }

private:
    std::map<VertexChannelLayout, VertexDeclaration*, ChannelLayoutLess> m_Declarations;
};
