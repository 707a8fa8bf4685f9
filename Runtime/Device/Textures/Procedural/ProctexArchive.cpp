/*
 * Keeps a package's source bytes and, for each prototype name, an owned copy of the linked bytes
 * made from them. PackProctexes saves a linked result here so that a later pack of the same
 * prototype can skip the link. Rendering data may point straight at these copies, so clearing them
 * first makes the system drop the package's jobs. The class callbacks also create and destroy the
 * one ProctexSystem.
 */
#include "Runtime/Device/Textures/Procedural/ProctexArchive.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"

namespace
{
void InitializeProctexArchiveClass() {}

void CreateProctexSystem()
{
    if (GetProctexSystem() == nullptr)
        SetProctexSystem(new ProctexSystem());
}

void DestroyProctexSystem()
{
    // The global goes null before the delete, so runtime callbacks that run during teardown find
    // no system and return early.
    ProctexSystem* system = GetProctexSystem();
    SetProctexSystem(nullptr);
    delete system;
}
} // namespace

template <class TransferFunction> void ProctexArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
    }
}

ProctexArchive::ProctexArchive(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ProctexArchive::~ProctexArchive()
{
    ClearLinkedData();
}

bool ProctexArchive::HasLinkedData(const std::string& prototypeName) const
{
    return m_LinkedData.count(prototypeName) != 0;
}

uint8_t* ProctexArchive::GetLinkedData(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it != m_LinkedData.end() ? it->second.first : nullptr;
}

size_t ProctexArchive::GetLinkedSize(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it != m_LinkedData.end() ? it->second.second : 0;
}

bool ProctexArchive::SaveLinkedData(const std::string& prototypeName, const uint8_t* bytes, size_t size)
{
    // An existing entry is never replaced, because rendering data may still point at its bytes.
    if (HasLinkedData(prototypeName))
    {
        WarningStringObject("Trying to save linked proctex data to a package that already has it", GetInstanceID());
        return false;
    }
    uint8_t* copy = static_cast<uint8_t*>(AllocateWithLabel(size, 32, kMemProctex, kAllocateOptionsAllowFailure, __FILE__, __LINE__));
    if (copy == nullptr)
    {
        WarningStringObject("Could not allocate memory for a Proctex package linked data", GetInstanceID());
        return false;
    }
    std::memcpy(copy, bytes, size);
    // The map owns the copy from here on; ClearLinkedData frees it under the same memory label.
    m_LinkedData[prototypeName] = {copy, size};
    return true;
}

void ProctexArchive::ClearLinkedData()
{
    // RemovePackage returns only once no job of this package is running, since such a job may read
    // the bytes freed below.
    if (ProctexSystem* system = GetProctexSystem())
        system->RemovePackage(this);
    for (auto& [name, bytes] : m_LinkedData)
        VELKO_FREE(kMemProctex, bytes.first);
    m_LinkedData.clear();
}

void ProctexArchive::QueueClassRegistration()
{
    RegisterClassCallbacks_ProctexArchive();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ProctexArchive)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(ProctexArchive, &InitializeProctexArchiveClass, &CreateProctexSystem, &DestroyProctexSystem)
