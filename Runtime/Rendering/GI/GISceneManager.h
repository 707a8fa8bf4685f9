#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Rendering/GI/GIHash.h"

class Light;
class Matrix4x4f;

// A light as realtime GI knows it: the hash of its GI-relevant state and its
// instance ID.
struct GILightElement
{
    GIKey key;
    uint32_t instanceID = 0;
};
typedef SortedHashVector<GILightElement> GILightSet;

struct GILightChanges
{
    std::vector<GILightElement> added;
    std::vector<GILightElement> removed;
};

enum GIUpdatePass
{
    kGIPassLights = 8,
    kGIPassEnvironment = 16,
    kGIPassPreUpdate = 32,
    kGIPassUpdate = 64,
};

// A client of the GI scene manager, with the state the manager's change
// detection keeps for it.
class GISceneManagerClient
{
public:
    virtual int32_t GetUpdateOrder() const { return 2147483647; }
    virtual uint32_t GetUpdatePasses() const { return 0; }
    virtual bool OnEnterPlayMode() { return true; }
    virtual bool OnExitPlayMode() { return true; }
    virtual void OnLevelLoaded(const std::string& scenePath) { (void)scenePath; }
    virtual void PreUpdate() {}
    virtual void UpdateLights(const GILightChanges& changes);
    virtual void UpdateEnvironment(const GIKey& hash) { m_EnvironmentHash = hash; }
    virtual int32_t GetLightBakeTypeMask() const { return 3; }
    virtual void Update() {}
    virtual void Clear();
    virtual GIKey GetEnvironmentHash() const;
    virtual bool IsActive() const { return true; }

    GILightSet m_LightSet;
    GIKey m_EnvironmentHash;

protected:
    ~GISceneManagerClient() = default;
};

// Fans scene events out to the GI clients and, once a frame, tells each the
// lights and environment that changed.
class GISceneManager
{
public:
    void AddClient(GISceneManagerClient* client);
    void RemoveClient(GISceneManagerClient* client);
    void ClearClients();
    void BroadcastMessage(const std::string& scenePath);
    void OnEnterPlayMode();
    void OnExitPlayMode();
    void Update();
    const std::vector<GISceneManagerClient*>& GetClients() const { return m_Clients; }
    int32_t GetLastGIMode() const { return m_LastGIMode; }

private:
    void DetectLightChanges(GISceneManagerClient& client);
    std::vector<GISceneManagerClient*> m_Clients;
    int32_t m_LastGIMode = 0;
};

bool IsGISceneManager();
GISceneManager& GetGISceneManager();
void CreateGISceneManager();
void DestroyGISceneManager();

// The hashes the change detection compares.
GIKey ComputeGILightHash(const Light& light);
GIKey ComputeGIMatrixHash(const Matrix4x4f& matrix);
GIKey ComputeGIVectorHash(const float vector[3]);
// The ambient environment's hash, (0, 0) for none.
GIKey ComputeGIEnvironmentHash();
