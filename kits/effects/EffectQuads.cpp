/*
 * Draws textured quads in immediate mode, with Quad emitting four vertices between the caller's
 * Begin and End.
 */
#include "kits/effects/EffectQuads.h"

#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;

namespace Effects
{
void Quad(float x1, float x2, float y1, float y2, float z)
{
    GL::TexCoord2(0.0f, 1.0f);
    GL::Vertex3(x1, y1, z);
    GL::TexCoord2(1.0f, 1.0f);
    GL::Vertex3(x2, y1, z);
    GL::TexCoord2(1.0f, 0.0f);
    GL::Vertex3(x2, y2, z);
    GL::TexCoord2(0.0f, 0.0f);
    GL::Vertex3(x1, y2, z);
}

void DrawBorderQuads(RenderTexture* dest, Material* material)
{
    // The target must not be null, as its size is read below.
    RenderTexture::set_active(dest);
    GL::PushMatrix();
    GL::LoadOrtho();
    // LoadOrtho maps the target to 0..1, so one pixel of a 1920-wide target is 1/1920.
    const float width = 1.0f / static_cast<float>(dest->width());
    const float height = 1.0f / static_cast<float>(dest->height());
    for (int32_t i = 0; i < material->passCount(); ++i)
    {
        material->SetPass(i);
        GL::Begin(GL::QUADS);
        // Left, right, bottom and top strips in turn; they overlap at the corners.
        Quad(0.0f, width, 0.0f, 1.0f, 0.1f);
        Quad(1.0f - width, 1.0f, 0.0f, 1.0f, 0.1f);
        Quad(0.0f, 1.0f, 0.0f, height, 0.1f);
        Quad(0.0f, 1.0f, 1.0f - height, 1.0f, 0.1f);
        GL::End();
    }
    GL::PopMatrix();
}
} // namespace Effects
