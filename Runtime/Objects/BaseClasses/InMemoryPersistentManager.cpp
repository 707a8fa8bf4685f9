#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
Object* FindRegisteredObject(int32_t instanceID)
{
    ObjectCreationAutoLock lock;
    return Object::IDToPointer(instanceID);
}
} // namespace

InMemoryPersistentManager::InMemoryPersistentManager() = default;

InMemoryPersistentManager::~InMemoryPersistentManager()
{
    for (auto& entry : m_ProducedObjects)
        Object::DeleteObject(entry.second);
}

int InMemoryPersistentManager::FindFile(const std::string& filePath) const
{
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        if (m_Files[i] == filePath)
            return int(i);
    }
    return -1;
}

int InMemoryPersistentManager::FindOrAddFile(const std::string& filePath)
{
    int index = FindFile(filePath);
    if (index >= 0)
        return index;
    m_Files.push_back(filePath);
    m_FileObjects.emplace_back();
    return int(m_Files.size()) - 1;
}

int32_t InMemoryPersistentManager::InstanceIDForLocation(const Location& location)
{
    auto it = m_LocationToInstanceID.find(location);
    if (it != m_LocationToInstanceID.end())
        return it->second;
    m_InstanceIDCounter += 2;
    m_LocationToInstanceID.emplace(location, m_InstanceIDCounter);
    m_InstanceIDToLocation.emplace(m_InstanceIDCounter, location);
    return m_InstanceIDCounter;
}

int32_t InMemoryPersistentManager::StoredClassID(const Location& location) const
{
    const std::map<int64_t, int32_t>& objects = m_FileObjects[size_t(location.fileIndex)];
    auto it = objects.find(location.pathID);
    return it == objects.end() ? -1 : it->second;
}

int32_t InMemoryPersistentManager::AddStoredObject(const std::string& filePath, int64_t pathID, int32_t classID)
{
    MutexAutoLock lock(m_Mutex);
    const Location location = {FindOrAddFile(filePath), pathID};
    m_FileObjects[size_t(location.fileIndex)][pathID] = classID;
    return InstanceIDForLocation(location);
}

void InMemoryPersistentManager::SetCurrentFile(const std::string& filePath, const std::vector<std::string>& referencedFiles)
{
    MutexAutoLock lock(m_Mutex);
    m_CurrentFile = FindOrAddFile(filePath);
    m_CurrentReferences.clear();
    for (const std::string& path : referencedFiles)
        m_CurrentReferences.push_back(FindOrAddFile(path));
}

std::vector<std::string> InMemoryPersistentManager::GetReferencedFiles() const
{
    MutexAutoLock lock(m_Mutex);
    std::vector<std::string> paths;
    for (int index : m_CurrentReferences)
        paths.push_back(m_Files[size_t(index)]);
    return paths;
}

void InMemoryPersistentManager::SetLoadFunction(LoadFunction function)
{
    MutexAutoLock lock(m_Mutex);
    m_LoadFunction = std::move(function);
}

bool InMemoryPersistentManager::IsInFileObjectList(const std::string& filePath, int64_t pathID) const
{
    MutexAutoLock lock(m_Mutex);
    const int index = FindFile(filePath);
    return index >= 0 && m_FileObjects[size_t(index)].count(pathID) != 0;
}

int32_t InMemoryPersistentManager::GetInstanceIDCounter() const
{
    MutexAutoLock lock(m_Mutex);
    return m_InstanceIDCounter;
}

int InMemoryPersistentManager::GetLoadCount() const
{
    MutexAutoLock lock(m_Mutex);
    return m_LoadCount;
}

void InMemoryPersistentManager::Lock()
{
    m_Mutex.Lock();
}

void InMemoryPersistentManager::Unlock()
{
    m_Mutex.Unlock();
}

PersistentFileLocation InMemoryPersistentManager::InstanceIDToFileLocation(int32_t instanceID)
{
    MutexAutoLock lock(m_Mutex);
    auto it = m_InstanceIDToLocation.find(instanceID);
    if (instanceID == 0 || it == m_InstanceIDToLocation.end())
        return PersistentFileLocation();
    const Location& location = it->second;
    if (location.fileIndex == m_CurrentFile)
        return PersistentFileLocation{0, location.pathID};
    for (size_t i = 0; i < m_CurrentReferences.size(); ++i)
    {
        if (m_CurrentReferences[i] == location.fileIndex)
            return PersistentFileLocation{int32_t(i + 1), location.pathID};
    }
    // The file being written now references that file too.
    m_CurrentReferences.push_back(location.fileIndex);
    return PersistentFileLocation{int32_t(m_CurrentReferences.size()), location.pathID};
}

int32_t InMemoryPersistentManager::FileLocationToInstanceID(const PersistentFileLocation& location)
{
    MutexAutoLock lock(m_Mutex);
    if (location.pathID == 0)
        return 0;
    int fileIndex = -1;
    if (location.fileID == 0)
        fileIndex = m_CurrentFile;
    else if (location.fileID > 0 && size_t(location.fileID) <= m_CurrentReferences.size())
        fileIndex = m_CurrentReferences[size_t(location.fileID) - 1];
    if (fileIndex < 0)
        return 0;
    return InstanceIDForLocation(Location{fileIndex, location.pathID});
}

Object* InMemoryPersistentManager::ProduceStoredObject(int32_t instanceID)
{
    auto it = m_InstanceIDToLocation.find(instanceID);
    if (it == m_InstanceIDToLocation.end())
        return nullptr;
    const int32_t classID = StoredClassID(it->second);
    const int64_t pathID = it->second.pathID;
    if (classID < 0)
        return nullptr;
    if (m_LoadsInProgress.count(instanceID) != 0)
    {
        const std::string message =
            FormatString("Recursive serialization is not supported: the object with instance ID %d is already being loaded", instanceID);
        ErrorStringObject(message.c_str(), instanceID);
        return nullptr;
    }
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateObjectUnregistered);
    if (object == nullptr)
        return nullptr;
    object->SetIsPersistent(true);
    ++m_LoadCount;
    m_LoadsInProgress.insert(instanceID);
    if (m_LoadFunction)
        m_LoadFunction(*object, pathID);
    m_LoadsInProgress.erase(instanceID);
    return object;
}

Object* InMemoryPersistentManager::LoadObject(int32_t instanceID)
{
    MutexAutoLock lock(m_Mutex);
    if (instanceID == 0)
        return nullptr;
    if (Object* loaded = FindRegisteredObject(instanceID))
        return loaded;
    Object* object = ProduceStoredObject(instanceID);
    if (object == nullptr)
        return nullptr;
    if (!Object::RegisterInstanceID(object))
    {
        Object::DeleteObject(object);
        return nullptr;
    }
    object->AwakeAfterLoad(kAwakeLoadedFromFile);
    return object;
}

Object* InMemoryPersistentManager::ReadObject(int32_t instanceID)
{
    MutexAutoLock lock(m_Mutex);
    if (instanceID == 0)
        return nullptr;
    if (Object* loaded = FindRegisteredObject(instanceID))
        return loaded;
    auto produced = m_ProducedObjects.find(instanceID);
    if (produced != m_ProducedObjects.end())
        return produced->second;
    Object* object = ProduceStoredObject(instanceID);
    if (object == nullptr)
        return nullptr;
    object->AwakeAfterLoadThreaded();
    m_ProducedObjects.emplace(instanceID, object);
    return object;
}

Object* InMemoryPersistentManager::FindProducedObject(int32_t instanceID)
{
    MutexAutoLock lock(m_Mutex);
    auto it = m_ProducedObjects.find(instanceID);
    return it == m_ProducedObjects.end() ? nullptr : it->second;
}

void InMemoryPersistentManager::IntegrateProducedObjects()
{
    MutexAutoLock lock(m_Mutex);
    std::map<int32_t, Object*> produced;
    produced.swap(m_ProducedObjects);
    for (auto& entry : produced)
    {
        Object* object = entry.second;
        if (!Object::RegisterInstanceID(object))
        {
            Object::DeleteObject(object);
            continue;
        }
        object->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
}

bool InMemoryPersistentManager::IsObjectLoadable(int32_t instanceID)
{
    MutexAutoLock lock(m_Mutex);
    auto it = m_InstanceIDToLocation.find(instanceID);
    if (it == m_InstanceIDToLocation.end())
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(StoredClassID(it->second));
    return rtti != nullptr && rtti->factory != nullptr && !rtti->isAbstract;
}

void InMemoryPersistentManager::MakeObjectUnpersistent(int32_t instanceID, MakeUnpersistentMode mode)
{
    MutexAutoLock lock(m_Mutex);
    Object* object = FindRegisteredObject(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    auto it = m_InstanceIDToLocation.find(instanceID);
    if (it != m_InstanceIDToLocation.end())
    {
        const Location location = it->second;
        m_InstanceIDToLocation.erase(it);
        m_LocationToInstanceID.erase(location);
        if (mode == kRemoveFromFileObjectList)
            m_FileObjects[size_t(location.fileIndex)].erase(location.pathID);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void InMemoryPersistentManager::RaiseInstanceIDCounter()
{
    {
        MutexAutoLock lock(m_Mutex);
        if (m_InstanceIDCounter <= 9999)
            m_InstanceIDCounter = 10000;
    }
    Object::ResetInstanceIDCounter();
}

void InMemoryPersistentManager::GetFileObjects(const std::string& filePath, std::vector<PersistentFileObject>& outObjects)
{
    MutexAutoLock lock(m_Mutex);
    const int index = FindFile(filePath);
    if (index < 0)
        return;
    for (const auto& entry : m_FileObjects[size_t(index)])
        outObjects.push_back(PersistentFileObject{entry.first, entry.second});
}

int32_t InMemoryPersistentManager::GetInstanceIDForFileLocation(const std::string& filePath, int64_t localIdentifier)
{
    MutexAutoLock lock(m_Mutex);
    const int index = FindFile(filePath);
    if (index < 0)
        return 0;
    return InstanceIDForLocation(Location{index, localIdentifier});
}
