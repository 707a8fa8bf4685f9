#pragma once

#include <coroutine>
#include <utility>

// One of a boss's coroutines as its brain writes it: each `co_yield` gives
// the seconds it waits before it goes on. The boss's script runs it as a
// coroutine of its own (a wait in game time for each); a test runs it on a
// clock of its own.
class BossRoutine
{
public:
    struct promise_type
    {
        float wait = 0.0f;

        BossRoutine get_return_object() { return BossRoutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(float seconds) noexcept
        {
            wait = seconds;
            return {};
        }
        void return_void() noexcept {}
        // The error leaves `Resume`; the routine counts as ended.
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    BossRoutine(BossRoutine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    BossRoutine& operator=(BossRoutine&& other) noexcept
    {
        std::swap(m_Handle, other.m_Handle);
        return *this;
    }
    BossRoutine(const BossRoutine&) = delete;
    BossRoutine& operator=(const BossRoutine&) = delete;
    ~BossRoutine()
    {
        if (m_Handle)
            m_Handle.destroy();
    }

    // Runs on to its next wait: false once it has ended.
    bool Resume()
    {
        if (!m_Handle || m_Handle.done())
            return false;
        m_Handle.resume();
        return !m_Handle.done();
    }
    // The seconds of the wait it stands at.
    float Wait() const { return m_Handle ? m_Handle.promise().wait : 0.0f; }

private:
    explicit BossRoutine(Handle handle) : m_Handle(handle) {}

    Handle m_Handle;
};
