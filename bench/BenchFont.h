#pragma once

#include <fstream>
#include <iterator>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture2D.h"

// A dynamic font over Liberation Sans at 16 pixels with its own glyph
// texture, for the benchmarks that lay out text; destroyed with its texture.
inline TextRenderingPrivate::Font* MakeBenchFont()
{
    using TextRenderingPrivate::Font;
    Font* f = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
    Object::AllocateInstanceID(f);
    f->Reset();
    std::ifstream in("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
    f->m_FontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->m_ConvertCase = Font::kDynamicFont;
    f->m_FontSize = 16;
    f->m_FontNames = {"Arial"};
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    f->m_Texture = texture;
    f->AwakeAfterLoad(kAwakeDefault);
    return f;
}

inline void DestroyBenchFont(TextRenderingPrivate::Font* font)
{
    DestroyObjectWithChecks(font->m_Texture.Get(), true);
    DestroyObjectWithChecks(font, true);
}
