#pragma once

#include "kits/effects/PostEffectsBase.h"

// Regrades the picture through a three-dimensional colour table, made from
// a strip of its slices side by side (the identity table when none is
// given).
struct ColorCorrectionLut : PostEffectsBase
{
    VelkoEngine::Shader* shader = nullptr;
    VelkoEngine::Texture3D* converted3DLut = nullptr;
    Trellis::ScriptString* basedOnTempTex = Effects::Text("");

    ColorCorrectionLut() { OverrideCheckResources<ColorCorrectionLut>(); }
    bool CheckResources();
    void OnDisable();
    void OnDestroy();
    void SetIdentityLut();
    bool ValidDimensions(VelkoEngine::Texture2D* tex2d);
    void Convert(VelkoEngine::Texture2D* temp2DTex, Trellis::ScriptString* path);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // Writes the table's colours (dim cubed, red fastest) into a new table.
    void SetTable(int32_t dim, Trellis::ScriptArrayOf<VelkoEngine::Color>* colors);

private:
    VelkoEngine::Material* material = nullptr;
};
