/*
 * Keeps one record per class ID, and turns the base links between records into bit sets that
 * answer derivation questions without walking a chain. Callbacks are stored first;
 * InitializeAllClasses then runs the register callbacks, which may add records through
 * RegisterClass, and computes the bits from whatever records exist. The initialize,
 * post-initialize and cleanup passes walk the same callback list. Lookups by ID or name work as
 * soon as a record is added, but queries on the bits see it only after InitializeAllClasses.
 */
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Strings/StringUtilities.h"

// constinit makes this a constant initialisation, so the wrapper is already set up when dynamic
// initialisers in other source files run, whatever their order.
constinit StaticGlobal<ClassRegistry> g_ClassRegistry("ClassRegistry", kMemBaseObject);

namespace
{
// Exists for its initialiser: the Register call runs during static initialisation.
int s_ClassRegistryRegistered = g_ClassRegistry.Register(kStaticGlobalCreateOnInitialize);

// Gives ClassIDToString something that outlives the call, since it returns a reference even when
// there is no record.
const std::string& EmptyString()
{
    static const std::string empty;
    return empty;
}

// Bit 37 is bit 5 of word 1: 37 >> 5 is 1 and 37 & 31 is 5.
void SetBit(uint32_t* words, size_t bit, bool value)
{
    if (value)
        words[bit >> 5] |= 1u << (bit & 31);
    else
        words[bit >> 5] &= ~(1u << (bit & 31));
}
} // namespace

// Orders names by their text. The default order for pointers compares addresses, so a lookup with
// the caller's own buffer would miss an equal name.
bool ClassRegistry::CStringLess::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) < 0;
}

ClassRegistry::ClassRegistry() = default;

ClassRegistry::~ClassRegistry()
{
    for (ClassRTTI* record : m_Classes)
    {
        if (record != nullptr)
            VELKO_DELETE(record, kMemBaseObject);
    }
    VELKO_DELETE(m_Callbacks, kMemBaseObject);
}

void ClassRegistry::RegisterClassCallbacks(int32_t classID, ClassCallback* registerClass, ClassCallback* initialize,
                                           ClassCallback* postInitialize, ClassCallback* cleanup)
{
    if (classID < 0)
        return;
    if (m_Callbacks == nullptr)
        m_Callbacks = VELKO_NEW(CallbackList, kMemBaseObject)();
    // The list is indexed by class ID, so registering ID 9 in an empty list makes ten entries, and
    // the nine unused ones hold null callbacks that the passes skip.
    if (m_Callbacks->size() < static_cast<size_t>(classID) + 1)
        m_Callbacks->resize(static_cast<size_t>(classID) + 1);

    // Taken after the resize, which may move the entries.
    ClassCallbacks& entry = (*m_Callbacks)[static_cast<size_t>(classID)];
    // An ID counts as taken only if at least one of its callbacks is set; an entry with four nulls
    // can be filled without a report.
    if (entry.registerClass != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr || entry.cleanup != nullptr)
    {
        const std::string message = FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID);
        ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kOutOfMemoryMode, 0);
    }
    entry.registerClass = registerClass;
    entry.initialize = initialize;
    entry.postInitialize = postInitialize;
    entry.cleanup = cleanup;
}

bool ClassRegistry::RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size, ObjectFactoryFunction* factory,
                                  bool isAbstract)
{
    // The bit sets cover exactly the IDs below the bound; a record outside
    // them would make every derivation test read past the matrix.
    if (classID < 0 || classID >= kClassIDBound)
    {
        const std::string message =
            FormatString("Class '%s' cannot be registered: class ID %d is outside 0..%d", name ? name : "", classID, kClassIDBound - 1);
        ErrorString(message.c_str());
        return false;
    }
    if (m_Classes[classID] != nullptr)
        return false;

    ClassRTTI* record = VELKO_NEW(ClassRTTI, kMemBaseObject)();
    // The base must be registered before this class. Otherwise the link is null and stays so, and
    // the class is treated as a root.
    record->base = ClassIDToRTTI(baseClassID);
    record->factory = factory;
    record->classID = classID;
    record->className = name ? name : "";
    record->size = size;
    record->isAbstract = isAbstract;
    m_Classes[classID] = record;
    // The key points into the record's own string, so className must not change while the map is
    // in use. A name that is already present keeps its first ID.
    m_Names.emplace(record->className.c_str(), classID);
    return true;
}

void ClassRegistry::InitializeAllClasses()
{
    if (m_Callbacks != nullptr)
    {
        // Indexed: a callback may register more callbacks and grow the list.
        for (size_t id = 0; id < m_Callbacks->size(); ++id)
        {
            // No reference into the list is held across the call. A callback added for an ID
            // already passed is not run: during ID 50, a new entry for 20 is stored but skipped,
            // while one for 60 still gets its turn.
            ClassCallback* registerClass = (*m_Callbacks)[id].registerClass;
            if (registerClass != nullptr)
                registerClass();
        }
    }

    for (int32_t c = 0; c < kClassIDBound; ++c)
    {
        const ClassRTTI* derived = ClassIDToRTTI(c);
        SetBit(m_ExistenceSet, size_t(c), derived != nullptr);
        if (derived == nullptr)
            continue;
        for (int32_t b = 0; b < kClassIDBound; ++b)
        {
            const ClassRTTI* base = ClassIDToRTTI(b);
            if (base == nullptr)
                continue;
            bool derives = false;
            // The walk starts at the class itself, so every registered class derives from itself.
            for (const ClassRTTI* walk = derived; walk != nullptr; walk = walk->base)
            {
                if (walk == base)
                {
                    derives = true;
                    break;
                }
            }
            // Rows are the derived class and columns the base. With a bound of 303, class 4
            // against base 2 is bit 4 * 303 + 2 = 1214, which is bit 30 of word 37; IsDerivedFrom
            // uses the same formula.
            SetBit(m_DerivationMatrix, size_t(c) * kClassIDBound + size_t(b), derives);
        }
    }
}

void ClassRegistry::CallInitializeClassCallbacks()
{
    if (m_Callbacks == nullptr)
        return;
    for (size_t id = 0; id < m_Callbacks->size(); ++id)
    {
        if ((*m_Callbacks)[id].initialize != nullptr)
            (*m_Callbacks)[id].initialize();
    }
}

void ClassRegistry::CallPostInitializeClassCallbacks()
{
    if (m_Callbacks == nullptr)
        return;
    for (size_t id = 0; id < m_Callbacks->size(); ++id)
    {
        if ((*m_Callbacks)[id].postInitialize != nullptr)
            (*m_Callbacks)[id].postInitialize();
    }
}

void ClassRegistry::CallCleanupClassCallbacks()
{
    if (m_Callbacks == nullptr)
        return;
    for (size_t id = 0; id < m_Callbacks->size(); ++id)
    {
        if ((*m_Callbacks)[id].cleanup != nullptr)
            (*m_Callbacks)[id].cleanup();
    }
    VELKO_DELETE(m_Callbacks, kMemBaseObject);
}

const std::string& ClassRegistry::ClassIDToString(int32_t classID) const
{
    const ClassRTTI* record = ClassIDToRTTI(classID);
    return record ? record->className : EmptyString();
}

int32_t ClassRegistry::StringToClassID(const char* name) const
{
    if (name == nullptr)
        return -1;
    NameMap::const_iterator it = m_Names.find(name);
    return it == m_Names.end() ? -1 : it->second;
}

// An unregistered ID also gives 0, as does a class whose base has ID 0.
int32_t ClassRegistry::GetSuperClassID(int32_t classID) const
{
    const ClassRTTI* record = ClassIDToRTTI(classID);
    if (record == nullptr || record->base == nullptr)
        return 0;
    return record->base->classID;
}

bool ClassRegistry::IsClassRegistered(int32_t classID) const
{
    // The unsigned cast turns a negative ID into a huge one, so a single comparison rejects both
    // ends.
    if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(kClassIDBound))
        return false;
    return (m_ExistenceSet[uint32_t(classID) >> 5] >> (uint32_t(classID) & 31)) & 1u;
}

void ClassRegistry::FindAllDerivedClasses(int32_t classID, std::vector<int32_t>& outClassIDs, bool onlyNonAbstract) const
{
    for (int32_t id = 0; id < kClassIDBound; ++id)
    {
        const ClassRTTI* record = m_Classes[id];
        // Relies on the matrix, so nothing is found before InitializeAllClasses. The output vector
        // is not cleared first.
        if (record == nullptr || !IsDerivedFrom(id, classID))
            continue;
        if (onlyNonAbstract && record->isAbstract)
            continue;
        outClassIDs.push_back(id);
    }
}

size_t ClassRegistry::GetClassCallbackCount() const
{
    return m_Callbacks ? m_Callbacks->size() : 0;
}
