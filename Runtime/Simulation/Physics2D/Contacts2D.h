#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include "Core/Math/Vector2.h"

class Collider2D;
class Rigidbody2D;

// One touching collider pair, kept while the world steps and queued for
// delivery after it; the argument of the 2D collision messages.
struct ContactRecord2D
{
    enum State : int32_t
    {
        kNone = 0,
        kEntered = 1,
        kExited = 2,
        kStaying = 3,
        kRecreating = 4,
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchingCount = 0;
    b2WorldManifold manifold;
    Vector2f relativeVelocity;
    int32_t state = kNone;
    // 1 while delivered to collider A's side.
    uint8_t perspective = 0;
    uint8_t isTrigger = 0;
    uint8_t reported = 0;
    uint8_t enabled = 1;
    // The report that last looked at the record.
    uint32_t reportStamp = 0;
};

// A collider's listening changed: the next report looks at every record.
void NoteCollisionListenersChanged2D();

// Decides which fixture pairs may touch: bodies, enabled colliders, the
// effectors' masks, the layer matrix and the ignored pairs.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// Records contacts while the world steps and turns them into messages after
// it.
class CollisionListener2D : public b2ContactListener
{
public:
    ~CollisionListener2D() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    // Impulses are not reported to scripts.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // After each step, with immediate destruction off.
    void ReportContacts();
    void InvalidateColliderContacts(const Collider2D& collider, int32_t newState);
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& body);

    // Contacts that stay disabled until they end (a one-way platform's).
    void KeepDisabled(b2Contact* contact);
    bool IsKeptDisabled(b2Contact* contact) const { return m_KeptDisabled.count(contact) != 0; }

    // Box2D leaves pairs without a dynamic body out; those with a sensor are
    // found here after each step, so kinematic triggers report too.
    void UpdateSensorPairsWithoutDynamicBody(class b2World& world, ContactFilter2D& filter);
    // A fixture going away ends its pairs found that way.
    void ForgetFixture(b2Fixture* fixture);

    const ContactRecord2D* FindRecord(const Collider2D* a, const Collider2D* b) const;
    size_t GetRecordCount() const { return m_Table.size(); }

private:
    struct PairHash
    {
        size_t operator()(const std::pair<const Collider2D*, const Collider2D*>& key) const
        {
            return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
        }
    };
    typedef std::pair<const Collider2D*, const Collider2D*> Key;
    // A sensor pair, first the fixture whose collider has the lower instance
    // ID: ordered by the colliders, so that the pairs begin and end in the
    // same order every run (fixture addresses differ from run to run; the
    // fixtures of one collider pair, ordered by address, make one record).
    struct FixturePair
    {
        int32_t firstID = 0;
        int32_t secondID = 0;
        b2Fixture* first = nullptr;
        b2Fixture* second = nullptr;
        bool operator<(const FixturePair& other) const;
    };
    static FixturePair MakeFixturePair(b2Fixture* a, b2Fixture* b);

    typedef std::unordered_map<Key, ContactRecord2D, PairHash> Table;

    static Key MakeKey(const Collider2D* a, const Collider2D* b);
    // The records naming a collider or a body, so that taking one away does
    // not walk the whole table.
    void Link(const ContactRecord2D& record, const Key& key);
    void Unlink(const ContactRecord2D& record, const Key& key);
    Table::iterator Erase(Table::iterator it);
    std::vector<Key> KeysOf(const void* owner) const;
    void Begin(b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled);
    void End(b2Fixture* fixtureA, b2Fixture* fixtureB);
    void Deliver(ContactRecord2D& record);
    // A record whose state the next report must look at.
    void MarkChanged(const Key& key) { m_Changed.push_back(key); }
    // One record's turn in the report; staying pairs someone hears go to `heard`.
    void ReportRecord(Table::iterator it, std::vector<Key>& heard);

    Table m_Table;
    std::unordered_map<const void*, std::vector<Key>> m_Index;
    std::vector<ContactRecord2D> m_Queue;
    // The report looks only at changed records and at staying pairs someone
    // hears; the others stay silent until their state changes.
    std::vector<Key> m_Changed;
    std::vector<Key> m_HeardStaying;
    std::vector<Key> m_NextHeardStaying;
    uint32_t m_ReportStamp = 0;
    uint32_t m_ListenGeneration = ~0u;
    std::set<b2Contact*> m_KeptDisabled;
    std::set<FixturePair> m_SensorPairs;
};
