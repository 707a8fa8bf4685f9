#pragma once

#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Textures/Texture2D.h"

// A Texture2D whose storage holds the six square faces of a cube, uploaded
// as one cube texture.
class Cubemap : public Texture2D
{
    VELKO_DECLARE_OBJECT_CLASS(Cubemap, Texture2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(Cubemap)

public:
    Cubemap(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Cubemap() override;

    int GetDimension() const override { return kTexDimCube; }
    bool CreateStorage(int width, int height, int format, uint32_t flags, int imageCount, intptr_t platformTexture = 0) override;
    void UploadToDevice(bool full) override;
    void RebuildMipLevels() override;

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

VELKO_DECLARE_CLASS_CALLBACKS(Cubemap)
