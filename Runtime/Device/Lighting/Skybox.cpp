/*
 * Stores one material reference per camera component and resolves which sky material a camera
 * draws, falling back from the component to the scene's render settings.
 */
#include "Runtime/Device/Lighting/Skybox.h"

#include "Runtime/Device/Shaders/Material.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Lighting/RenderSettings.h"

Skybox::Skybox(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Skybox::~Skybox() = default;

VELKO_IMPLEMENT_CLASS(Skybox)

template <class TransferFunction> void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", TransferMetaFlags(2048));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Skybox)

int32_t FindSkyboxMaterial(const Component& camera)
{
    // A disabled component, or an enabled one whose material ID is 0, does not hide the scene's
    // sky: both fall through to the render settings below.
    if (const Skybox* skybox = camera.QueryComponent<Skybox>())
        if (skybox->GetEnabled() && skybox->GetMaterialInstanceID() != 0)
            return skybox->GetMaterialInstanceID();
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterialInstanceID() : 0;
}
