#pragma once

// Hit points with armour and a change event: every assignment of the hit
// points raises it with the new value, also when the value is unchanged.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct HealthModel
{
    int32_t hp = 1;
    int32_t armor = 0;
    int32_t maxHealth = 1;
    std::vector<std::pair<int, std::function<void(int32_t)>>> changed;
    int nextSubscription = 0;

    void Begin() { maxHealth = hp; }
    int32_t Hp() const { return hp; }
    void SetHp(int32_t value)
    {
        hp = value;
        const auto handlers = changed;
        for (const auto& handler : handlers)
            handler.second(value);
    }
    int Subscribe(std::function<void(int32_t)> handler)
    {
        changed.push_back({++nextSubscription, std::move(handler)});
        return nextSubscription;
    }
    void Unsubscribe(int id) { std::erase_if(changed, [id](const auto& h) { return h.first == id; }); }
    // Capped healing raises the event twice: the sum, then the cap.
    void Add(int32_t n)
    {
        SetHp(hp + n);
        if (hp > maxHealth)
            SetHp(maxHealth);
    }
    void Subtract(int32_t n) { SetHp(hp - n); }
    // A hit; armour is added back every time. True when it kills.
    bool Hit(int32_t damage)
    {
        SetHp(hp + armor - damage);
        return hp <= 0;
    }
};
