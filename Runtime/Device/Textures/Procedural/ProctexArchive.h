/*
 * Declares a package asset whose source bytes are serialized, while the linked bytes, owned as raw
 * pointers in a map, last only until ClearLinkedData or the destructor.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"

// The asset of one texture generator package: its bytes, and at run time
// the linked packages kept by prototype name.
class ProctexArchive : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(ProctexArchive, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(ProctexArchive)

public:
    ProctexArchive(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProctexArchive() override;

    static void QueueClassRegistration();

    void AwakeAfterLoad(AwakeFromLoadMode) override {}

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    uint32_t GetPackageSize() const { return uint32_t(m_PackageData.size()); }
    void SetPackageData(const std::vector<uint8_t>& bytes) { m_PackageData = bytes; }
    bool HasLinkedData(const std::string& prototypeName) const;
    // Callers ask HasLinkedData first.
    uint8_t* GetLinkedData(const std::string& prototypeName) const;
    size_t GetLinkedSize(const std::string& prototypeName) const;
    bool SaveLinkedData(const std::string& prototypeName, const uint8_t* bytes, size_t size);
    void ClearLinkedData();

    // This flag and the set below belong to one PackProctexes run, which resets them: the flag
    // says the package is already in the linker, the set names the prototypes handled so far.
    bool m_LinkPushed = false;
    std::set<std::string> m_PushedPrototypes;

private:
    std::vector<uint8_t> m_PackageData;
    // Each pair is an allocation owned by this object and its size in bytes.
    std::map<std::string, std::pair<uint8_t*, size_t>> m_LinkedData;
};

VELKO_DECLARE_CLASS_CALLBACKS(ProctexArchive)
