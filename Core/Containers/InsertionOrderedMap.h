#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that walks its entries in the order their keys first came. A hash
// or tree map of pointer keys walks them in the order of their addresses,
// which differ from run to run (and with the thread that made the objects),
// so whatever is done in that order (messages sent, pairs begun and ended)
// would differ with them; this one repeats. Lookups go through a hash index;
// erasing keeps the order of the others, in time linear in the entries after
// the erased one.
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>> class InsertionOrderedMap
{
public:
    typedef std::pair<Key, Value> Entry;
    typedef typename std::vector<Entry>::iterator iterator;
    typedef typename std::vector<Entry>::const_iterator const_iterator;

    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }
    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    void clear()
    {
        m_Entries.clear();
        m_Index.clear();
    }

    bool Contains(const Key& key) const { return m_Index.count(key) != 0; }
    Value* Find(const Key& key)
    {
        auto it = m_Index.find(key);
        return it != m_Index.end() ? &m_Entries[it->second].second : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<InsertionOrderedMap*>(this)->Find(key); }

    // The key's value; a new key comes last, with a default value.
    Value& operator[](const Key& key)
    {
        auto [it, inserted] = m_Index.try_emplace(key, m_Entries.size());
        if (inserted)
            m_Entries.emplace_back(key, Value());
        return m_Entries[it->second].second;
    }

    bool Erase(const Key& key)
    {
        auto it = m_Index.find(key);
        if (it == m_Index.end())
            return false;
        const size_t at = it->second;
        m_Index.erase(it);
        m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(at));
        Reindex(at);
        return true;
    }

    // Erases every entry `erased(entry)` is true of; returns how many.
    template <class Predicate> size_t EraseIf(Predicate erased)
    {
        size_t kept = 0;
        size_t firstErased = m_Entries.size();
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            if (erased(static_cast<const Entry&>(m_Entries[i])))
            {
                m_Index.erase(m_Entries[i].first);
                firstErased = std::min(firstErased, i);
                continue;
            }
            if (kept != i)
                m_Entries[kept] = std::move(m_Entries[i]);
            ++kept;
        }
        const size_t count = m_Entries.size() - kept;
        m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(kept), m_Entries.end());
        Reindex(firstErased);
        return count;
    }

private:
    // The entries from `from` on moved: their index follows.
    void Reindex(size_t from)
    {
        for (size_t i = from; i < m_Entries.size(); ++i)
            m_Index.find(m_Entries[i].first)->second = i;
    }

    std::vector<Entry> m_Entries;
    std::unordered_map<Key, size_t, Hash, Equal> m_Index;
};

// A hash of a pair of pointers, for the index of such keys.
struct PointerPairHash
{
    template <class A, class B> size_t operator()(const std::pair<A*, B*>& key) const
    {
        return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
    }
};
