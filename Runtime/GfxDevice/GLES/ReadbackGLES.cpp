#include "Runtime/GfxDevice/GLES/FramebufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Images/ImageReference.h"
#include "Runtime/Images/TextureFormat.h"

// A floating-point target is read as float (reading it as bytes is an error
// in OpenGL ES), an 8-bit one as RGBA8; the blitter converts to the image.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    if (!image.IsValid() || width <= 0 || height <= 0 || destX < 0 || destY < 0 || int64_t(destX) + width > image.GetWidth() ||
        int64_t(destY) + height > image.GetHeight())
        return false;
    m_Framebuffers->ApplyPending();
    GLint readType = 0;
    m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const bool floatTarget = readType == GL_FLOAT || readType == GL_HALF_FLOAT || readType == GL_HALF_FLOAT_OES;
    Image read(width, height, floatTarget ? kTexFormatRGBAFloat : kTexFormatRGBA32);
    m_Api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, floatTarget ? GL_FLOAT : GL_UNSIGNED_BYTE, read.GetImageData());
    read.BlitImageAt(image, destX, destY);
    return true;
}
