#pragma once

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class Texture2D;
class Cubemap;

// Small textures the engine makes in code once the graphics device exists:
// defaults for texture properties ("white", "black", "bump", ...) and the
// render pipeline's lookup tables. Never saved, never swept away.
void CreateBuiltinTextures();
// Destroys them again (engine clean-up); the next CreateBuiltinTextures
// builds a fresh set.
void DestroyBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetRedTexture();
Texture2D* GetGreyTexture();
Texture2D* GetGrayscaleRampTexture();
Texture2D* GetNormalMapTexture();
Texture2D* GetRandomRotationTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Texture2D* GetDitherMask2DTexture();
Texture2D* GetNHxRoughnessTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// The neutral texture of a dimension (0..5) for a property without one; 0
// where there is none (3D on a device without volume textures).
TextureID GetDefaultTextureID(int dimension);
// The texture of a built-in texture name's property ID ("white", "bump" ...),
// 0 for none.
TextureID GetBuiltinTextureIDForName(int nameID);

// Puts the textures into the global shader properties under the built-in
// names, with their texel-size and HDR companions.
void BindBuiltinTextureDefaults();

// The light falloff over t in [0, 1]: 1 / (1 + 25 t), fading linearly to 0
// from t = 0.64; shared with the realtime lighting set-up.
float LightAttenuation(float t);
