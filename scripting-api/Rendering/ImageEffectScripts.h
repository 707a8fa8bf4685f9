#pragma once

#include "Platform/Trellis/TrellisObject.h"

class RenderTexture;
class TrellisBehaviour;

// The attributes a script puts on its OnRenderImage: run after opaque
// geometry, and turn the filter chain low-range.
namespace VelkoEngine
{
struct ImageEffectOpaque : Trellis::ScriptObject
{
};
struct ImageEffectTransformsToLDR : Trellis::ScriptObject
{
};

// Scripts with OnRenderImage become image filters of their object's camera.
void LinkImageEffectScripts();
} // namespace VelkoEngine

// Calls the script's OnRenderImage(source, destination).
void CallOnRenderImage(TrellisBehaviour& script, RenderTexture* source, RenderTexture* destination);
