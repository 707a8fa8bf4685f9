#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Threads/Mutex.h"

// A persistent manager without files on disk, for tests and for running the
// object model before the serialized-file layer exists. A "file" is a path
// with a list of stored objects (path ID, class ID); loading an object
// produces it with its instance ID, marks it persistent and hands it to the
// load function, which stands in for reading its data.
class InMemoryPersistentManager : public PersistentManager
{
public:
    typedef std::function<void(Object& object, int64_t pathID)> LoadFunction;

    InMemoryPersistentManager();
    ~InMemoryPersistentManager() override;

    // Adds an object to a file's object list and returns its instance ID
    // (the ID already known for that location, else a new one).
    int32_t AddStoredObject(const std::string& filePath, int64_t pathID, int32_t classID);
    // The file that file IDs are relative to, and the files that its file IDs
    // 1..n name. Files are created when first named.
    void SetCurrentFile(const std::string& filePath, const std::vector<std::string>& referencedFiles);
    // The current file's referenced files (writing may append to them).
    std::vector<std::string> GetReferencedFiles() const;
    // Runs on every object this manager produces, before it is woken.
    void SetLoadFunction(LoadFunction function);
    // The main thread's integration of what ReadObject produced: registers
    // and wakes each object.
    void IntegrateProducedObjects();

    bool IsInFileObjectList(const std::string& filePath, int64_t pathID) const;
    int32_t GetInstanceIDCounter() const;
    int GetLoadCount() const;

    void Lock() override;
    void Unlock() override;
    PersistentFileLocation InstanceIDToFileLocation(int32_t instanceID) override;
    int32_t FileLocationToInstanceID(const PersistentFileLocation& location) override;
    Object* LoadObject(int32_t instanceID) override;
    Object* ReadObject(int32_t instanceID) override;
    Object* FindProducedObject(int32_t instanceID) override;
    bool IsObjectLoadable(int32_t instanceID) override;
    void MakeObjectUnpersistent(int32_t instanceID, MakeUnpersistentMode mode) override;
    void RaiseInstanceIDCounter() override;
    void GetFileObjects(const std::string& filePath, std::vector<PersistentFileObject>& outObjects) override;
    int32_t GetInstanceIDForFileLocation(const std::string& filePath, int64_t localIdentifier) override;

private:
    struct Location
    {
        int fileIndex;
        int64_t pathID;
        bool operator<(const Location& other) const
        {
            return fileIndex != other.fileIndex ? fileIndex < other.fileIndex : pathID < other.pathID;
        }
    };

    int FindOrAddFile(const std::string& filePath);
    int FindFile(const std::string& filePath) const;
    int32_t InstanceIDForLocation(const Location& location);
    int32_t StoredClassID(const Location& location) const;
    Object* ProduceStoredObject(int32_t instanceID);

    mutable Mutex m_Mutex;
    std::vector<std::string> m_Files;
    // Per file: path ID -> class ID of every object stored in it.
    std::vector<std::map<int64_t, int32_t>> m_FileObjects;
    std::map<Location, int32_t> m_LocationToInstanceID;
    std::map<int32_t, Location> m_InstanceIDToLocation;
    int m_CurrentFile = -1;
    std::vector<int> m_CurrentReferences;
    int32_t m_InstanceIDCounter = 0;
    std::set<int32_t> m_LoadsInProgress;
    std::map<int32_t, Object*> m_ProducedObjects;
    LoadFunction m_LoadFunction;
    int m_LoadCount = 0;
};
