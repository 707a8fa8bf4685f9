#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

// Where a stored object lives: the file ID relative to the file being read or
// written (0 = that file itself, n > 0 = its n-th referenced file) and the
// object's local identifier inside that file. (0, 0) is the null location.
struct PersistentFileLocation
{
    int32_t fileID = 0;
    int64_t pathID = 0;

    bool operator==(const PersistentFileLocation&) const = default;
};

// One object of a file's object list.
struct PersistentFileObject
{
    int64_t localIdentifier = 0;
    int32_t classID = 0;
};

enum MakeUnpersistentMode
{
    // Unloading: the object stays in its file's object list.
    kKeepInFileObjectList = 0,
    // Destruction: the object leaves its file's object list.
    kRemoveFromFileObjectList = 1,
};

// The serialized-file layer's services that the object model uses: instance
// IDs of stored objects, file locations of references, and loading.
class PersistentManager
{
public:
    virtual ~PersistentManager() = default;

    // The manager's mutex; the operations below that need it take it.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // (0, 0) when the ID is 0 or not stored in any file.
    virtual PersistentFileLocation InstanceIDToFileLocation(int32_t instanceID) = 0;
    // 0 for path ID 0 or a file ID the current file does not reference; a new
    // positive instance ID (counter stepped by +2) for an unknown location.
    virtual int32_t FileLocationToInstanceID(const PersistentFileLocation& location) = 0;

    // Reads a stored object from its file; null when the ID belongs to no
    // file, the object cannot be produced, or a load of it is in progress.
    virtual Object* LoadObject(int32_t instanceID) = 0;
    // The read used while the loading thread loads.
    virtual Object* ReadObject(int32_t instanceID) = 0;
    // An object the loading thread produced and the main thread has not yet
    // integrated, else null.
    virtual Object* FindProducedObject(int32_t instanceID) = 0;
    // The ID's file and object are known and its class can be produced.
    virtual bool IsObjectLoadable(int32_t instanceID) = 0;
    // Forgets the ID's file location and clears the object's persistent bit;
    // nothing for a loaded object that is not persistent.
    virtual void MakeObjectUnpersistent(int32_t instanceID, MakeUnpersistentMode mode) = 0;
    // After the global managers are loaded: raises the manager's counter to
    // 10000 when it is 9999 or lower, then lowers the run-time counter
    // (Object::ResetInstanceIDCounter).
    virtual void RaiseInstanceIDCounter() = 0;

    // Every object stored in the file, appended to the output; nothing when
    // the manager has no such file. Under the manager's lock.
    virtual void GetFileObjects(const std::string& filePath, std::vector<PersistentFileObject>& outObjects)
    {
        (void)filePath;
        (void)outObjects;
    }
    // The instance ID of the object at (file, local identifier), assigned
    // when the location has none yet; 0 when the manager has no such file.
    // Under the manager's lock.
    virtual int32_t GetInstanceIDForFileLocation(const std::string& filePath, int64_t localIdentifier)
    {
        (void)filePath;
        (void)localIdentifier;
        return 0;
    }
    // The file an object was read from and its pathID there, for errors
    // about loaded objects; false when it has none.
    virtual bool GetFileOfObject(int32_t instanceID, std::string& outPath, int64_t& outPathID)
    {
        (void)instanceID;
        (void)outPath;
        (void)outPathID;
        return false;
    }
};

// The one persistent manager, or null before the serialized-file layer (or a
// test) has installed one. Installed on the main thread at start-up.
PersistentManager* GetPersistentManagerPtr();
void SetPersistentManager(PersistentManager* manager);

class PersistentManagerAutoLock
{
public:
    explicit PersistentManagerAutoLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~PersistentManagerAutoLock() { m_Manager.Unlock(); }
    PersistentManagerAutoLock(const PersistentManagerAutoLock&) = delete;
    PersistentManagerAutoLock& operator=(const PersistentManagerAutoLock&) = delete;

private:
    PersistentManager& m_Manager;
};
