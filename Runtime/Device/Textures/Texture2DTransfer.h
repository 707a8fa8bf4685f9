#pragma once

// The stored form of Texture2D, shared by its subclasses' sources.
#include <string>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Texture2D.h"

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UnshareTextureData();
    TransferImage(transfer);
}

template <class TransferFunction> void Texture2D::TransferImage(TransferFunction& transfer)
{
    int32_t width = m_Data != nullptr ? m_Data->GetWidth() : 0;
    int32_t height = m_Data != nullptr ? m_Data->GetHeight() : 0;
    int32_t completeImageSize = m_Data != nullptr ? int32_t(m_Data->GetCompleteImageSize()) : 0;
    int32_t format = m_Data != nullptr ? m_Data->GetFormat() : 0;
    bool mipMap = m_Data != nullptr && m_Data->HasMipMap();
    int32_t imageCount = m_Data != nullptr ? m_Data->GetImageCount() : 0;
    if constexpr (TransferFunction::IsReading())
        width = height = completeImageSize = format = imageCount = 0, mipMap = false;

    transfer.Transfer(width, "m_Width", kMetaFlag0x10);
    transfer.Transfer(height, "m_Height", kMetaFlag0x10);
    transfer.Transfer(completeImageSize, "m_CompleteImageSize", kMetaFlag0x10);
    transfer.Transfer(format, "m_TextureFormat", kMetaFlag0x1);
    transfer.Transfer(mipMap, "m_MipMap", kMetaFlag0x10);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kMetaFlag0x10);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kMetaFlag0x10);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaFlag0x1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    uint32_t count = m_Data != nullptr ? m_Data->GetDataSize() : 0;
    if constexpr (!TransferFunction::IsReading())
    {
        transfer.TransferTypelessSize(count, "image data", kMetaFlag0x1);
        transfer.TransferTypelessData(count, m_Data != nullptr ? m_Data->GetData() : nullptr);
    }
    else
    {
        count = 0;
        transfer.TransferTypelessSize(count, "image data", kMetaFlag0x1);
        if (m_TextureDimension == 1)
            m_TextureDimension = kTexDim2D;
        ReleaseStorage();
        DestroyDeviceTextures();
        if (!IsConsistentTextureStorage(width, height, format, mipMap, uint32_t(completeImageSize), imageCount, count))
        {
            // Refuse rather than size storage from fields that disagree with the bytes.
            ErrorStringObject(("Texture '" + std::string(GetName()) + "' has corrupt image data (" + std::to_string(width) + "x" +
                               std::to_string(height) + ", format " + std::to_string(format) + ", " + std::to_string(imageCount) +
                               " images of " + std::to_string(completeImageSize) + " bytes, " + std::to_string(count) +
                               " bytes stored); its pixels were not read")
                                  .c_str(),
                              GetInstanceID());
            transfer.TransferTypelessData(count, nullptr);
            width = height = 0;
            mipMap = false;
        }
        else if (imageCount > 0 && count > 0)
        {
            m_Data = VELKO_NEW(SharedTextureData, GetStorageLabel())(GetStorageLabel(), width, height, format, uint32_t(completeImageSize),
                                                                     imageCount, mipMap, true);
            transfer.TransferTypelessData(count, m_Data->GetData());
            if (transfer.ConvertEndianess())
                SwapTexturePixelBytes(m_Data->GetData(), count, format);
        }
        m_Width = width;
        m_Height = height;
        m_MipMap = mipMap;
        m_GLWidth = ComputeGLSize(width, mipMap, format);
        m_GLHeight = ComputeGLSize(height, mipMap, format);
        m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
        m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
        UpdatePowerOfTwo();
    }
}
