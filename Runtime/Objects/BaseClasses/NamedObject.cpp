#include "Runtime/Objects/BaseClasses/NamedObject.h"

#include "Core/Serialize/TransferKinds.h"

NamedObject::NamedObject(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

NamedObject::~NamedObject() = default;

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
VELKO_IMPLEMENT_ABSTRACT_CLASS(NamedObject)
