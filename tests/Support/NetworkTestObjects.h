#pragma once

// Network managers and views made as the engine makes them (registered
// objects; a view on its own game object), owned like unique pointers so a
// test leaves nothing behind.
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Media/Network/MasterServerInterface.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkView.h"

class TestNetworkManager
{
public:
    TestNetworkManager() : m_Manager(static_cast<NetworkManager*>(Object::Produce(ClassID::NetworkManager))) {}
    ~TestNetworkManager() { DeleteObjectUnderLock(m_Manager); }
    TestNetworkManager(const TestNetworkManager&) = delete;
    TestNetworkManager& operator=(const TestNetworkManager&) = delete;

    NetworkManager& operator*() const { return *m_Manager; }
    NetworkManager* operator->() const { return m_Manager; }

private:
    NetworkManager* m_Manager;
};

class TestMasterServer
{
public:
    explicit TestMasterServer(NetworkManager& manager)
        : m_Master(static_cast<MasterServerInterface*>(Object::Produce(ClassID::MasterServerInterface)))
    {
        m_Master->SetNetworkManager(manager);
    }
    ~TestMasterServer() { DeleteObjectUnderLock(m_Master); }
    TestMasterServer(const TestMasterServer&) = delete;
    TestMasterServer& operator=(const TestMasterServer&) = delete;

    MasterServerInterface& operator*() const { return *m_Master; }

private:
    MasterServerInterface* m_Master;
};

class TestNetworkView
{
public:
    TestNetworkView() = default;
    explicit TestNetworkView(NetworkManager& manager)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Networked", "Transform", "NetworkView", nullptr);
        m_GameObject = gameObject;
        m_View = gameObject->QueryComponent<NetworkView>();
        m_View->SetManager(&manager);
    }
    ~TestNetworkView() { Release(); }
    TestNetworkView(TestNetworkView&& other) noexcept { *this = std::move(other); }
    TestNetworkView& operator=(TestNetworkView&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            std::swap(m_GameObject, other.m_GameObject);
            std::swap(m_View, other.m_View);
        }
        return *this;
    }

    NetworkView* get() const { return m_View; }
    NetworkView* operator->() const { return m_View; }
    NetworkView& operator*() const { return *m_View; }
    GameObject& gameObject() const { return *static_cast<GameObject*>(m_GameObject); }

private:
    void Release()
    {
        // The code under test may have destroyed it already.
        if (GameObject* gameObject = m_GameObject)
            DestroyObjectWithChecks(gameObject, true);
        m_GameObject = PPtr<GameObject>();
        m_View = nullptr;
    }

    PPtr<GameObject> m_GameObject;
    NetworkView* m_View = nullptr;
};

// Gives a view the scene identifier its scene file would hold: its own
// fields written and read back with only the trailing identifier changed
// (a view in a running world never numbers itself).
inline bool StoreSceneViewID(NetworkView& view, uint32_t number)
{
    dynamic_array<uint8_t> bytes;
    if (!WriteObjectToBuffer(static_cast<Object&>(view), bytes, 0) || bytes.size() < 8)
        return false;
    const uint32_t stored[2] = {number, NetworkViewID::kScene};
    std::memcpy(bytes.data() + bytes.size() - sizeof stored, stored, sizeof stored);
    return ReadObjectFromBuffer(static_cast<Object&>(view), bytes, 0) && view.CurrentViewID() == NetworkViewID::MakeScene(number);
}

// One initial state from a view to another, as a peer would receive it;
// both views synchronise without baselines.
inline void PassState(NetworkView& from, NetworkView& to)
{
    NetKit::BitStream stream;
    EXPECT_TRUE(from.WriteStateStream(stream, nullptr, nullptr, kInitialState));
    NetKit::BitStream in(stream.GetData(), stream.GetNumberOfBytesUsed());
    uint8_t stamp = 0, id = 0;
    uint64_t time = 0;
    NetworkViewID viewID;
    ASSERT_TRUE(in.ReadUInt8(stamp) && in.ReadUInt64(time) && in.ReadUInt8(id) && viewID.ReadCompact(in));
    to.ReadStateStream(in, NetworkMessageInfo{}, kInitialState);
}
