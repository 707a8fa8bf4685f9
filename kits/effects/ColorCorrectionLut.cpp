/*
 * Builds a 3D colour table and draws the picture through it. Convert and SetIdentityLut each fill
 * a colour array and pass it to SetTable, which replaces the current table; OnRenderImage falls
 * back to the identity table when there is none. The material is dropped in OnDisable and
 * requested again by CheckResources, while the table lasts until OnDestroy, so a converted table
 * survives disabling.
 */
#include "kits/effects/ColorCorrectionLut.h"

#include <cmath>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kScale("_Scale");
const EffectProperty kOffset("_Offset");
const EffectProperty kClutTex("_ClutTex");

Trellis::ScriptArrayOf<Color>* NewColors(int64_t count)
{
    return static_cast<Trellis::ScriptArrayOf<Color>*>(
        ScriptingArrayNew(Trellis::FindClass(Trellis::FindImage("VelkoEngine.dll"), "VelkoEngine", "Color"), int(sizeof(Color)), intptr_t(count)));
}
} // namespace

bool ColorCorrectionLut::CheckResources()
{
    CheckSupport(false);
    material = CheckShaderAndCreateMaterial(shader, material);
    // Without 3D textures it stays enabled and copies the picture.
    if (!isSupported || !SystemInfo::supports3DTextures())
        ReportAutoDisable();
    // Reports isSupported alone, which is why OnRenderImage tests for 3D textures again.
    return isSupported;
}

void ColorCorrectionLut::OnDisable()
{
    if (Exists(material))
        Object::DestroyImmediate(material);
    material = nullptr;
}

void ColorCorrectionLut::OnDestroy()
{
    if (Exists(converted3DLut))
        Object::DestroyImmediate(converted3DLut);
    converted3DLut = nullptr;
}

void ColorCorrectionLut::SetTable(int32_t dim, Trellis::ScriptArrayOf<Color>* colors)
{
    // The old table goes before the new one is made. If creation then fails, no table is left and
    // the next OnRenderImage tries the identity table.
    if (Exists(converted3DLut))
        Object::DestroyImmediate(converted3DLut);
    converted3DLut = Texture3D::New(dim, dim, dim, TextureFormat::ARGB32, false);
    if (!Exists(converted3DLut))
        return;
    converted3DLut->SetPixels(colors);
    converted3DLut->Apply(false);
}

void ColorCorrectionLut::SetIdentityLut()
{
    const int32_t dim = 16;
    Trellis::ScriptArrayOf<Color>* colors = NewColors(dim * dim * dim);
    // Dividing by dim - 1 makes the last index reach full intensity: with 16 entries the step is
    // 1/15, so index 3 gives 0.2 and index 15 gives 1.
    const float step = 1.0f / (1.0f * float(dim) - 1.0f);
    for (int32_t r = 0; r < dim; ++r)
        for (int32_t g = 0; g < dim; ++g)
            for (int32_t b = 0; b < dim; ++b)
                colors->Data()[r + g * dim + b * dim * dim] = Color(float(r) * step, float(g) * step, float(b) * step, 1.0f);
    SetTable(dim, colors);
    basedOnTempTex = Text("");
}

bool ColorCorrectionLut::ValidDimensions(Texture2D* tex2d)
{
    if (!Exists(tex2d))
        return false;
    // A strip of dim slices, each dim by dim, is dim * dim wide and dim high: 256 by 16 passes,
    // while 1024 by 16 fails because the root is 32.
    return tex2d->height() == int32_t(std::floor(std::sqrt(float(tex2d->width()))));
}

void ColorCorrectionLut::Convert(Texture2D* temp2DTex, Trellis::ScriptString* path)
{
    if (!Exists(temp2DTex))
    {
        Debug::LogError(Text("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."));
        return;
    }
    const int32_t dim = temp2DTex->height();
    if (!ValidDimensions(temp2DTex))
    {
        Debug::LogWarning(Text("The given 2D texture " + Trellis::StringToUTF8(temp2DTex->name()) + " cannot be used as a 3D LUT."));
        basedOnTempTex = Text("");
        return;
    }
    Trellis::ScriptArrayOf<Color>* c = temp2DTex->GetPixels();
    const int64_t count = int64_t(dim) * dim * dim;
    // Keeps the previous table and path when the pixels can't be read or are too few for the copy
    // below, which would otherwise read past the array's end.
    if (c == nullptr || int64_t(c->Length()) < count)
        return;
    // With dim 16, the entry i = 2, j = 0, k = 1 goes to index 2 + 0 + 256 = 258 and is read from
    // 16 + 2 + 15 * 256 = 3858, which is column 18 of row 15 in the strip.
    Trellis::ScriptArrayOf<Color>* newC = NewColors(count);
    // The strip's rows turned upside down: slice k sits at columns k * dim.
    for (int32_t i = 0; i < dim; ++i)
        for (int32_t j = 0; j < dim; ++j)
            for (int32_t k = 0; k < dim; ++k)
                newC->Data()[i + j * dim + k * dim * dim] = c->Data()[k * dim + i + (dim - j - 1) * dim * dim];
    SetTable(dim, newC);
    basedOnTempTex = path;
}

void ColorCorrectionLut::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !SystemInfo::supports3DTextures() || !Exists(material))
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (!Exists(converted3DLut))
        SetIdentityLut();
    // Read from the table itself, since a converted one need not have the identity table's 16
    // entries per side.
    const float n = float(converted3DLut->width());
    converted3DLut->set_wrapMode(TextureWrapMode::Clamp);
    // Scale and offset map 0..1 onto texel centres. For n = 16 they are 0.9375 and 0.03125, so 0
    // lands on 0.03125, the middle of the first texel, and 1 on 0.96875, the middle of the last.
    SetFloat(material, kScale, (n - 1.0f) / (1.0f * n));
    SetFloat(material, kOffset, 1.0f / (2.0f * n));
    SetTexture(material, kClutTex, converted3DLut);
    // Pass 1 is for linear colour space and pass 0 for any other setting.
    Graphics::Blit(source, destination, material, QualitySettings::activeColorSpace() == ColorSpace::Linear ? 1 : 0);
}

namespace
{
const EffectScript<ColorCorrectionLut> s_ColorCorrectionLut("ColorCorrectionLut", [](auto& c) {
    c.Field("shader", &ColorCorrectionLut::shader);
    c.Field("converted3DLut", &ColorCorrectionLut::converted3DLut);
    c.Field("basedOnTempTex", &ColorCorrectionLut::basedOnTempTex);
});
} // namespace
