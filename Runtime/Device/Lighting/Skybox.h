#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

// A camera's own sky material, drawn instead of the scene's while enabled.
namespace Velko
{
class Material;
}

class Skybox : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Skybox, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Skybox)

public:
    Skybox(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Skybox() override;

    int32_t GetMaterialInstanceID() const { return m_CustomSkybox.GetInstanceID(); }
    void SetMaterialInstanceID(int32_t id) { m_CustomSkybox.SetInstanceID(id); }

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    PPtr<Velko::Material> m_CustomSkybox;
};

VELKO_DECLARE_CLASS_CALLBACKS(Skybox)

class Component;
// The sky material of a camera's game object: its enabled Skybox's material,
// else the scene's; 0 for none.
int32_t FindSkyboxMaterial(const Component& camera);
