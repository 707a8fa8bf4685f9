#pragma once

#include <map>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// One vertex declaration per distinct channel layout, made on first use and
// kept until the cache is cleared.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() = default;

    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout)
    {
        auto it = m_Declarations.find(layout);
        if (it != m_Declarations.end())
            return it->second.get();
        VertexDeclaration* declaration = CreateVertexDeclaration(layout);
        m_Declarations.emplace(layout, std::unique_ptr<VertexDeclaration>(declaration));
        return declaration;
    }
    void Clear() { m_Declarations.clear(); }
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout)
    {
        VertexDeclaration* declaration = new VertexDeclaration();
        declaration->layout = layout;
        return declaration;
    }

private:
    std::map<VertexChannelLayout, std::unique_ptr<VertexDeclaration>, ChannelLayoutLess> m_Declarations;
};
