#pragma once

#include "Runtime/Objects/BaseClasses/ConstantString.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"

// The base of every asset that carries its own name (meshes, textures,
// materials, shaders, sprites, clips, fonts ...).
class NamedObject : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    VELKO_DECLARE_OBJECT_SERIALIZE(NamedObject)

    NamedObject(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // A heap copy of the name is made under the object's own label.
    void SetName(const char* name) override;

protected:
    ConstantString m_Name;
};

VELKO_DECLARE_CLASS_CALLBACKS(NamedObject)

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // Read into a plain string so the copy is made under this object's
        // label, whatever label the transfer carries.
        std::string name;
        transfer.Transfer(name, "m_Name", kMetaFlag0x1);
        SetName(name.c_str());
    }
    else
    {
        transfer.Transfer(m_Name, "m_Name", kMetaFlag0x1);
    }
}
