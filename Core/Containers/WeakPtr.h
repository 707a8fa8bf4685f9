#pragma once

#include <atomic>
#include <utility>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Threads/ThreadSharedObject.h"

// The shared record behind weak pointers: counted, it outlives its target.
// The target clears it as it dies, after which every weak pointer reads null.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemLabelIdentifier label) : m_Label(label) {}
    ~WeakPtrSharedData() override {}

    virtual void* GetTargetPointer() const = 0;

    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }
    void Release() { SharedObjectRelease(this, m_Label); }

private:
    MemLabelIdentifier m_Label;
};

template <class T> class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(MemLabelIdentifier label, T* target) : WeakPtrSharedData(label), m_Target(target) {}

        // The target's own reference: release it with Release() when done.
        static SharedData* Create(T* target, MemLabelIdentifier label) { return VELKO_NEW(SharedData, label)(label, target); }

        T* GetTarget() const { return m_Target.load(std::memory_order_acquire); }
        void* GetTargetPointer() const override { return GetTarget(); }

        // Called by the target as it dies.
        void ClearTarget() { m_Target.store(nullptr, std::memory_order_release); }

    private:
        std::atomic<T*> m_Target;
    };

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr(WeakPtr&& other) noexcept : m_Data(std::exchange(other.m_Data, nullptr)) {}
    ~WeakPtr() { Reset(); }

    WeakPtr& operator=(const WeakPtr& other)
    {
        SharedData* data = other.m_Data;
        if (data)
            data->AddRef();
        Reset();
        m_Data = data;
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_Data = std::exchange(other.m_Data, nullptr);
        }
        return *this;
    }

    void Reset()
    {
        if (m_Data)
            std::exchange(m_Data, nullptr)->Release();
    }

    // Null once the target has died or when never set.
    T* Get() const { return m_Data ? m_Data->GetTarget() : nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    SharedData* GetSharedData() const { return m_Data; }

private:
    SharedData* m_Data = nullptr;
};
