#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;

// Small textures made in code once the device exists: the defaults that
// shader texture properties fall back to by name ("white", "black", "red",
// "gray", "grey", the grayscale ramp, "bump") and the neutral grey default of
// a property without any texture. Never saved.
void CreateBuiltinTextures();
void DestroyBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
// The neutral default of a texture dimension (0 where there is none).
TextureID GetDefaultTextureID(int dimension);
// The texture of a built-in texture name's property ID, 0 for none.
TextureID GetBuiltinTextureIDForName(int nameID);
