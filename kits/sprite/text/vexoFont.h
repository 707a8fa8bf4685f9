/*
 * Declares the script component for a font's source: its stored settings, with their defaults, and
 * the upgrade that brings older ones up to date.
 */
#pragma once

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/text/vexoFontData.h"

namespace VexoScripts
{
// The source of a font's data; at run time only its version upgrade runs.
struct vexoFont : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::TextAsset* bmFont = nullptr;
    VelkoEngine::Material* material = nullptr;
    VelkoEngine::Texture* texture = nullptr;
    VelkoEngine::Texture2D* gradientTexture = nullptr;
    bool dupeCaps = false;
    bool flipTextureY = false;
    bool proxyFont = false;
    bool useVexoCamera = false;
    int32_t targetHeight = 640;
    float targetOrthoSize = 1.0f;
    // Created by the constructor, and again by Upgrade if it is null there.
    vexoSpriteCollectionSize* sizeDef = nullptr;
    int32_t gradientCount = 1;
    bool manageMaterial = false;
    bool loadable = false;
    int32_t charPadX = 0;
    vexoFontData* data = nullptr;
    // Starts at 0, the version whose legacy size fields Upgrade converts.
    int32_t version = 0;

    vexoFont();
    void Upgrade();
};
} // namespace VexoScripts
