/*
 * Keeps the description of a texture whose pixels exist only on the device, and frees its device
 * texture. Unloading, cleanup and destruction all go through one delete routine guarded by a
 * created flag, so they may follow one another in any order.
 */
#include "Runtime/Device/Textures/SparseTexture.h"

#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

template <class TransferFunction> void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        // Texel size is derived, not stored, so it is rebuilt after reading: a width of 512 gives
        // 1/512, and a zero edge gives 1 instead of dividing by zero.
        m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
    }
}

SparseTexture::SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SparseTexture::~SparseTexture()
{
    DeleteDeviceTexture();
}

void SparseTexture::CleanupBeforeDestroy()
{
    DeleteDeviceTexture();
    Super::CleanupBeforeDestroy();
}

void SparseTexture::UnloadFromDevice(bool /*force*/)
{
    DeleteDeviceTexture();
}

void SparseTexture::DeleteDeviceTexture()
{
    if (m_Created && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    // Cleared even when no device is left, so a later call does not delete the ID again.
    m_Created = false;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)
VELKO_IMPLEMENT_CLASS(SparseTexture)
