#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Trellis/TrellisException.h"

// A cache filled by a factory and read without a lock: readers see one
// complete map, never one being changed; a writer copies the map, adds its
// pair and publishes the copy. When threads race on one key the factory may
// run more than once; the first value stored wins and every caller gets it.
// Replaced maps are kept until the dictionary goes, since a reader may still
// be walking one.
template <class Key, class Value, class Hash = std::hash<Key>> class ThreadSafeDictionary
{
public:
    using Map = std::unordered_map<Key, Value, Hash>;
    using Factory = Value (*)(const Key&, void* context);

    ThreadSafeDictionary(Factory factory, void* context) : _valueFactory(factory), m_Context(context) {}
    ThreadSafeDictionary(const ThreadSafeDictionary&) = delete;
    ThreadSafeDictionary& operator=(const ThreadSafeDictionary&) = delete;

    const Value& Get(const Key& key)
    {
        if (const Map* map = _dictionary.load(std::memory_order_acquire))
        {
            auto found = map->find(key);
            if (found != map->end())
                return found->second;
        }
        Value made = _valueFactory(key, m_Context);
        std::lock_guard<std::mutex> lock(_lock);
        const Map* current = _dictionary.load(std::memory_order_relaxed);
        if (current != nullptr)
        {
            auto found = current->find(key);
            if (found != current->end())
                return found->second;
        }
        auto next = current != nullptr ? std::make_unique<Map>(*current) : std::make_unique<Map>();
        const Value& stored = next->emplace(key, std::move(made)).first->second;
        _dictionary.store(next.get(), std::memory_order_release);
        m_Maps.push_back(std::move(next));
        return stored;
    }

    // A lookup makes the value on a miss, so it always finds one.
    bool TryGetValue(const Key& key, Value& value)
    {
        value = Get(key);
        return true;
    }

    // The count, keys and values stored so far; asking before anything was
    // stored is the null-reference error of an absent map. There is no way to add,
    // remove or clear from outside: values come only from the factory.
    size_t GetCount() const { return CurrentMap().size(); }
    std::vector<Key> GetKeys() const
    {
        std::vector<Key> keys;
        for (const auto& entry : CurrentMap())
            keys.push_back(entry.first);
        return keys;
    }
    std::vector<Value> GetValues() const
    {
        std::vector<Value> values;
        for (const auto& entry : CurrentMap())
            values.push_back(entry.second);
        return values;
    }

private:
    const Map& CurrentMap() const
    {
        const Map* map = _dictionary.load(std::memory_order_acquire);
        if (map == nullptr)
            throw Trellis::NullReferenceException();
        return *map;
    }

    std::mutex _lock;
    Factory _valueFactory;
    void* m_Context;
    // Null until the first value is stored.
    std::atomic<const Map*> _dictionary{nullptr};
    std::vector<std::unique_ptr<Map>> m_Maps;
};
