#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Rendering/GraphicsBindings.h"

// The engine side of VelkoEngine.Texture, VelkoEngine.Texture2D,
// VelkoEngine.Texture3D and VelkoEngine.RenderTexture. `self` must be alive (else the null-reference
// error). Pixel access to a texture that is not readable raises the engine's
// exception naming the texture.
// Screen reading: allowed from start-up until a downloaded texture failed its
// cross-domain check; nothing allows it again (tests excepted).
void ForbidScreenReading();
bool IsScreenReadingAllowed();
void AllowScreenReadingForTests();

namespace TextureBindings
{
int32_t Texture_Internal_GetWidth(ScriptingObjectPtr texture);
int32_t Texture_Internal_GetHeight(ScriptingObjectPtr texture);
void Texture_set_filterMode(ScriptingObjectPtr self, int32_t mode);
void Texture_set_anisoLevel(ScriptingObjectPtr self, int32_t level);
void Texture_set_wrapMode(ScriptingObjectPtr self, int32_t mode);
Vector2f Texture_get_texelSize(ScriptingObjectPtr self);

// Makes the texture of the script object being constructed; invalid sizes or
// formats raise "Failed to create texture because of invalid parameters."
// and leave no engine object.
void Texture2D_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                               intptr_t nativeTexture);
void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, const ColorRGBAf& color);
// A new Color array of blockWidth x blockHeight from image 0.
ScriptingArrayPtr Texture2D_GetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                      int32_t mipLevel);
void Texture2D_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable);
// PNG or JPEG bytes; other bytes leave the question-mark image (true all the same).
bool Texture2D_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr bytes);
// The current target's rectangle into image 0 at (destX, destY).
void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf& source, int32_t destX, int32_t destY,
                                        bool recalculateMipMaps);
// A new byte array, or null when encoding fails.
ScriptingArrayPtr Texture2D_EncodeToPNG(ScriptingObjectPtr self);

// Makes the volume texture of the script object being constructed; invalid
// parameters raise the same exception as a 2D texture's.
void Texture3D_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
// Every voxel of a mip level from a Color array (no readability check).
void Texture3D_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int32_t mipLevel);
void Texture3D_Apply(ScriptingObjectPtr self, bool updateMipmaps);

void RenderTexture_Internal_CreateRenderTexture(ScriptingObjectPtr self);
ScriptingObjectPtr RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite,
                                              int32_t antiAliasing);
void RenderTexture_ReleaseTemporary(ScriptingObjectPtr texture);
int32_t RenderTexture_Internal_GetWidth(ScriptingObjectPtr self);
int32_t RenderTexture_Internal_GetHeight(ScriptingObjectPtr self);
void RenderTexture_Internal_SetWidth(ScriptingObjectPtr self, int32_t width);
void RenderTexture_Internal_SetHeight(ScriptingObjectPtr self, int32_t height);
void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB);
// Depth bits below 1: none, up to 16: 16-bit, more: 24-bit with stencil.
void RenderTexture_set_depth(ScriptingObjectPtr self, int32_t bits);
void RenderTexture_set_isPowerOfTwo(ScriptingObjectPtr self, bool value);
int32_t RenderTexture_get_format(ScriptingObjectPtr self);
void RenderTexture_set_format(ScriptingObjectPtr self, int32_t format);
void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr self);
// Null makes the back buffer the target.
void RenderTexture_set_active(ScriptingObjectPtr texture);

// The depth format for a number of depth bits.
int32_t DepthFormatForBits(int32_t bits);
void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(ScriptingObjectPtr self);
// A null or dead texture gives {0, null} without an error; else the surfaces
// are created first.
void RenderTexture_GetColorBuffer(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer);
void RenderTexture_GetDepthBuffer(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer);
} // namespace TextureBindings

const InternalCallTable* GetTextureInternalCallTables(int& outCount);
