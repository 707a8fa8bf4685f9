/*
 * Draws objects through a hook into a temporary render texture and copies the pixels into a CPU
 * image, then reorders their bytes. The device state is saved before the draw and put back after
 * the readback, and a frame is opened only if the caller had none.
 */
#include "Runtime/Rendering/Lightmaps/MetaPassRendering.h"

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Textures/RenderTexture.h"

Hook<void(uint32_t flags, const void* objects, int mode)> g_DrawObjectsMetaPass("DrawObjectsMetaPass");

// Bytes 255, 10, 20, 30 become 10, 20, 30, 255. Rows are found through rowBytes, so padding after
// the last pixel of a row is left alone.
void RotatePixelsARGBToRGBA(uint8_t* pixels, int width, int height, int rowBytes)
{
    if (pixels == nullptr)
        return;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = row + size_t(x) * 4;
            const uint8_t first = pixel[0];
            pixel[0] = pixel[1];
            pixel[1] = pixel[2];
            pixel[2] = pixel[3];
            pixel[3] = first;
        }
    }
}

bool RenderMetaPassToImage(int mode, int width, int height, const void* objects, uint32_t flags, Image& image)
{
    image.SetImage(width, height, kTexFormatARGB32, true);
    // Read back from the image so that the render texture, the readback and the byte reordering
    // all use the size it really has.
    width = image.GetWidth();
    height = image.GetHeight();
    GfxDevice& device = GetGfxDevice();
    // Remembered so that both exits close only a frame opened here.
    const bool openedFrame = !device.IsInsideFrame();
    if (openedFrame)
        device.BeginFrame();
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, 0, kRTFormatARGB32, 0,
                                                       mode == 1 ? kRTReadWriteLinear : kRTReadWriteDefault, 1);
    if (texture == nullptr)
    {
        // On this exit the image has its new size but no rendered pixels; matrices and active
        // target are still untouched.
        if (openedFrame)
            device.EndFrame();
        return false;
    }
    // The target active before comes back at the end, not the back buffer
    // whatever was active: a caller inside a pass keeps its own target.
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTextureSetActiveHelper(texture, 0, -1, 0);
    device.Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    Matrix4x4f ortho;
    // Maps the square from 0 to 1 on both axes onto the whole target, with identity view and world
    // matrices.
    ortho.SetOrtho(0, 1, 0, 1, -1, 1);
    device.SetInvertProjectionMatrix(false);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());

    g_DrawObjectsMetaPass.CallIfFilled(flags, objects, mode);
    const bool wireframe = device.GetWireframe();
    // The second pass draws the outlines over the filled triangles, so pixels along the edges that
    // filling misses get a value too.
    device.SetWireframe(true);
    g_DrawObjectsMetaPass.CallIfFilled(flags, objects, mode);
    device.SetWireframe(wireframe);

    // Must happen while the temporary texture is still the active target and before it is
    // released.
    const bool readBack = device.ReadbackImage(image, 0, 0, width, height, 0, 0);

    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), texture);
    if (openedFrame)
        device.EndFrame();
    RotatePixelsARGBToRGBA(image.GetImageData(), width, height, width * 4);
    RenderTextureSetActiveHelper(previous, 0, -1, 0);
    return readBack;
}
