#pragma once

#include <functional>
#include <vector>

// What a boss's coroutines wait for: steps run once their time has passed,
// in the order they were set, each in the frame its wait ends. Steps they
// set wait for later frames.
class TimedSteps
{
public:
    using Step = std::function<void()>;

    void After(float seconds, Step step) { m_Pending.push_back({seconds, std::move(step)}); }
    // Runs the steps due after `dt` more seconds while `alive` holds.
    template <class Alive> void Run(float dt, Alive alive)
    {
        std::vector<Pending> due;
        for (auto it = m_Pending.begin(); it != m_Pending.end();)
        {
            it->left -= dt;
            if (it->left <= 0.0f)
            {
                due.push_back(std::move(*it));
                it = m_Pending.erase(it);
            }
            else
            {
                ++it;
            }
        }
        for (Pending& step : due)
            if (alive())
                step.step();
    }
    void Clear() { m_Pending.clear(); }
    bool Empty() const { return m_Pending.empty(); }

private:
    struct Pending
    {
        float left;
        Step step;
    };
    std::vector<Pending> m_Pending;
};
