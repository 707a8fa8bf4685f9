#include "Runtime/Rendering/Drawers/LowerResBlitTexture.h"

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

LowerResBlitTexture::LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

LowerResBlitTexture::~LowerResBlitTexture()
{
    // The ID named the shell's surface, not a texture of the device's own.
    if (m_TexID != 0 && IsGfxDevice())
        GetGfxDevice().UnregisterNativeTexture(m_TexID);
}

void LowerResBlitTexture::SetSize(int width, int height, bool flipped)
{
    m_Width = width;
    m_Height = height;
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? (flipped ? -1.0f : 1.0f) / float(height) : 1.0f;
}

namespace
{
int32_t s_LowerResBlitTextureID = 0;
}

LowerResBlitTexture& GetLowerResBlitTexture()
{
    ScreenManager& screen = GetScreenManager();
    LowerResBlitTexture* texture = screen.GetLowerResBlitTextureIfAny();
    // The registry may have let it go (a full unload of everything): the
    // pointer counts only while its ID still names it.
    if (texture != nullptr && Object::IDToPointer(s_LowerResBlitTextureID) == texture)
        return *texture;
    texture = VELKO_NEW(LowerResBlitTexture, kMemTexture)(kMemTexture, kCreateObjectDefault);
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    texture->SetHideFlags(Object::kHideAndDontSave);
    screen.SetLowerResBlitTexture(texture);
    s_LowerResBlitTextureID = texture->GetInstanceID();
    return *texture;
}
