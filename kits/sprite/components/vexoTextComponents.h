#pragma once

#include "kits/sprite/camera/vexoCamera.h"
#include "kits/sprite/camera/vexoCameraAnchor.h"
#include "kits/sprite/text/vexoFont.h"
#include "kits/sprite/text/vexoFontData.h"
#include "kits/sprite/text/vexoTextMesh.h"
#include "kits/sprite/text/vexoUpdateManager.h"

// The bitmap font, the text mesh and the pixel-exact camera as script
// components, each in the header of its name beside its model (see
// vexoSpriteComponents.h).
namespace VexoScripts
{
// Keep the font's, the text mesh's, the update manager's, the camera's and
// the anchor's units in every program; the text registration calls them.
void RegisterFontDataKitScript();
void RegisterFontKitScript();
void RegisterUpdateManagerKitScript();
void RegisterCameraKitScript();
void RegisterCameraAnchorKitScript();
} // namespace VexoScripts
