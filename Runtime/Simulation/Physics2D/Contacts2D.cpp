/*
 * Turns Box2D's contact callbacks into one record per pair of colliders and sends the enter, stay
 * and exit messages from those records. The filter decides which fixtures may touch; Begin,
 * PreSolve and End update m_Table and send nothing themselves. ReportContacts later copies what is
 * to be told into m_Queue and delivers it in a second pass. Sensor pairs without a dynamic body
 * come from a search of the world and use the same Begin and End. m_Index finds the records of a
 * collider or rigid body, so it has to change together with the table.
 */
#include "Runtime/Simulation/Physics2D/Contacts2D.h"

#include <algorithm>
#include <tuple>

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Effector2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

namespace
{
Collider2D* ColliderOfFixture2D(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The ground body carries no rigid body.
Rigidbody2D* RigidbodyOfFixture2D(b2Fixture* fixture)
{
    return reinterpret_cast<Rigidbody2D*>(fixture->GetBody()->GetUserData().pointer);
}

bool IsLiveAndEnabled2D(const Collider2D* collider)
{
    return collider->GetGameObjectPtr() != nullptr && collider->GetGameObject().IsActiveInHierarchy() && collider->GetEnabled();
}

b2Vec2 PointVelocity2D(const b2Body& body, const b2Vec2& point)
{
    // The linear velocity plus the spin around the centre of mass: with w = 2 and a point 1 above
    // the centre, r = (0, 1) adds (-2, 0).
    const b2Vec2 r = point - body.GetWorldCenter();
    const float w = body.GetAngularVelocity();
    return body.GetLinearVelocity() + b2Vec2(-w * r.y, w * r.x);
}

// Collects the fixtures whose boxes overlap a query box.
class FixtureCollector2D : public b2QueryCallback
{
public:
    explicit FixtureCollector2D(std::vector<b2Fixture*>& found) : m_Found(found) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        m_Found.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& m_Found;
};

// Trigger messages reach every receiver; collision messages only objects
// with a script taking them.
bool IsHeard(const ContactRecord2D& record)
{
    return record.isTrigger || record.colliderA->WantsCollisionMessages() || record.colliderB->WantsCollisionMessages();
}

// Bumped whenever a collider starts or stops having listeners.
uint32_t s_CollisionListenGeneration2D = 0;

bool FixturesOverlap2D(b2Fixture* a, b2Fixture* b)
{
    // Tests the real shapes child by child, where the query compared only boxes. A chain of 4
    // edges against a circle takes up to 4 tests and stops at the first hit.
    for (int32 i = 0; i < a->GetShape()->GetChildCount(); ++i)
        for (int32 j = 0; j < b->GetShape()->GetChildCount(); ++j)
            if (b2TestOverlap(a->GetShape(), i, b->GetShape(), j, a->GetBody()->GetTransform(), b->GetBody()->GetTransform()))
                return true;
    return false;
}
} // namespace

void NoteCollisionListenersChanged2D()
{
    // Only the counter moves here; at its next ReportContacts a listener sees the difference and
    // takes up its whole table again. Staying pairs that nobody heard are on no list, so without
    // this a new script would get no stay messages for them.
    ++s_CollisionListenGeneration2D;
}

// ---- Filter -----------------------------------------------------------------------

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Box2D itself makes no contact between two bodies that are not dynamic, but
    // UpdateSensorPairsWithoutDynamicBody asks this filter too. A kinematic sensor against a
    // static fixture therefore goes on to the checks below, while two solid fixtures stop here.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody && !fixtureA->IsSensor() &&
        !fixtureB->IsSensor())
        return false;
    Collider2D* a = ColliderOfFixture2D(fixtureA);
    Collider2D* b = ColliderOfFixture2D(fixtureB);
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // An effector with a collider mask takes the place of the layer settings: if either collider
    // has one, the layers are not looked at. The ignored pairs at the end count in both cases.
    auto decidedByEffector = [](const Collider2D* collider) {
        return collider->GetUsedByEffector() && collider->GetAttachedEffector() != nullptr &&
               collider->GetAttachedEffector()->m_UseColliderMask;
    };
    if (decidedByEffector(a) || decidedByEffector(b))
    {
        if (!EffectorShouldCollide(*a, *b))
            return false;
    }
    else if (const Physics2DSettings* settings = GetPhysics2DSettings();
             settings != nullptr && a->GetGameObjectPtr() != nullptr && b->GetGameObjectPtr() != nullptr &&
             settings->GetIgnoreLayerCollision(int(a->GetGameObject().GetLayer()), int(b->GetGameObject().GetLayer())))
        return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->IsIgnoredPair(a, b);
}

// ---- Listener ---------------------------------------------------------------------

CollisionListener2D::~CollisionListener2D() = default;

CollisionListener2D::Key CollisionListener2D::MakeKey(const Collider2D* a, const Collider2D* b)
{
    // The smaller instance ID goes first, so IDs 12 and 7 lead to the same record in either order.
    // The record's own A and B keep the order of the fixtures instead.
    return a->GetInstanceID() <= b->GetInstanceID() ? Key(a, b) : Key(b, a);
}

// Files the key under up to four owners: both colliders and their rigid bodies. Unlink reads the
// same four fields to find the lists again, so they must not change while the record is linked.
void CollisionListener2D::Link(const ContactRecord2D& record, const Key& key)
{
    for (const void* owner : {static_cast<const void*>(record.colliderA), static_cast<const void*>(record.colliderB),
                              static_cast<const void*>(record.rigidbodyA), static_cast<const void*>(record.rigidbodyB)})
        if (owner != nullptr)
            m_Index[owner].push_back(key);
}

void CollisionListener2D::Unlink(const ContactRecord2D& record, const Key& key)
{
    for (const void* owner : {static_cast<const void*>(record.colliderA), static_cast<const void*>(record.colliderB),
                              static_cast<const void*>(record.rigidbodyA), static_cast<const void*>(record.rigidbodyB)})
    {
        auto entry = owner != nullptr ? m_Index.find(owner) : m_Index.end();
        if (entry == m_Index.end())
            continue;
        std::vector<Key>& keys = entry->second;
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it != keys.end())
        {
            *it = keys.back();
            keys.pop_back();
        }
        if (keys.empty())
            m_Index.erase(entry);
    }
}

CollisionListener2D::Table::iterator CollisionListener2D::Erase(Table::iterator it)
{
    Unlink(it->second, it->first);
    return m_Table.erase(it);
}

std::vector<CollisionListener2D::Key> CollisionListener2D::KeysOf(const void* owner) const
{
    auto entry = m_Index.find(owner);
    // Returns a copy, since callers erase records while walking the keys, and Unlink would change
    // the list under them.
    return entry != m_Index.end() ? entry->second : std::vector<Key>();
}

const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D* a, const Collider2D* b) const
{
    auto it = m_Table.find(MakeKey(a, b));
    return it != m_Table.end() ? &it->second : nullptr;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    if (Collider2D::AnyHasEffector())
        EffectorBeginContact(contact);
    Begin(contact->GetFixtureA(), contact->GetFixtureB(), contact->IsEnabled());
}

void CollisionListener2D::Begin(b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled)
{
    Collider2D* a = ColliderOfFixture2D(fixtureA);
    Collider2D* b = ColliderOfFixture2D(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    auto [it, inserted] = m_Table.try_emplace(MakeKey(a, b));
    ContactRecord2D& record = it->second;
    int32_t state = ContactRecord2D::kEntered;
    if (!inserted)
    {
        // Another fixture pair of the same two colliders only raises the count. A box resting on
        // two pieces of a polygon makes 2, and End has to come twice before the colliders count as
        // parted.
        if (record.state == ContactRecord2D::kEntered || record.state == ContactRecord2D::kStaying)
        {
            record.enabled = enabled ? 1 : 0;
            ++record.touchingCount;
            return;
        }
        // A collider rebuilt while touching goes on as staying.
        if (record.state == ContactRecord2D::kRecreating)
            state = ContactRecord2D::kStaying;
        else
            record.reported = 0;
    }
    // The rigid bodies may differ from last time, so the old owners are unlinked while the record
    // still names them. A new record has no links yet.
    if (!inserted)
        Unlink(record, it->first);
    record.enabled = enabled ? 1 : 0;
    record.touchingCount = 1;
    record.rigidbodyA = RigidbodyOfFixture2D(fixtureA);
    record.rigidbodyB = RigidbodyOfFixture2D(fixtureB);
    record.colliderA = a;
    record.colliderB = b;
    record.perspective = 0;
    record.isTrigger = fixtureA->IsSensor() || fixtureB->IsSensor() ? 1 : 0;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f();
    record.state = state;
    Link(record, it->first);
    MarkChanged(it->first);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    if (Collider2D::AnyHasEffector())
        EffectorEndContact(contact);
    // Box2D may free the contact after this and give its address to a new one, which PreSolve
    // would then disable by mistake.
    m_KeptDisabled.erase(contact);
    contact->SetEnabled(true);
    End(contact->GetFixtureA(), contact->GetFixtureB());
}

void CollisionListener2D::End(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = ColliderOfFixture2D(fixtureA);
    Collider2D* b = ColliderOfFixture2D(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    auto it = m_Table.find(MakeKey(a, b));
    if (it == m_Table.end())
        return;
    ContactRecord2D& record = it->second;
    if (--record.touchingCount > 0)
        return;
    // If either collider is disabled or its object inactive, the record turns to kNone and the
    // next report drops it without an exit message.
    if (IsLiveAndEnabled2D(a) && IsLiveAndEnabled2D(b))
    {
        // A kRecreating record stays in the table with a count of 0, so that Begin can carry it on
        // once the new fixtures touch.
        if (record.state == ContactRecord2D::kNone || record.state == ContactRecord2D::kRecreating)
            return;
        // A pair that began and ended between two deliveries says nothing.
        if (record.reported)
        {
            record.state = ContactRecord2D::kExited;
            MarkChanged(it->first);
        }
        else
            Erase(it);
    }
    else
    {
        record.state = ContactRecord2D::kNone;
        MarkChanged(it->first);
    }
}

void CollisionListener2D::PostSolve(b2Contact*, const b2ContactImpulse*)
{
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // Box2D enables a contact again at each update, so one passed to KeepDisabled has to be
    // switched off here every time, without asking the effectors.
    if (!m_KeptDisabled.empty() && m_KeptDisabled.count(contact) != 0)
        contact->SetEnabled(false);
    else if (Collider2D::AnyHasEffector())
        EffectorPreSolve(contact);
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOfFixture2D(fixtureA);
    Collider2D* b = ColliderOfFixture2D(fixtureB);
    // Collision data goes only where a script takes it.
    if (a == nullptr || b == nullptr || (!a->WantsCollisionMessages() && !b->WantsCollisionMessages()))
        return;
    auto it = m_Table.find(MakeKey(a, b));
    if (it == m_Table.end())
        return;
    ContactRecord2D& record = it->second;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    if (record.state != ContactRecord2D::kEntered && record.state != ContactRecord2D::kStaying &&
        record.state != ContactRecord2D::kRecreating)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    record.pointCount = manifold->pointCount;
    b2Body& bodyA = *fixtureA->GetBody();
    b2Body& bodyB = *fixtureB->GetBody();
    record.manifold.Initialize(manifold, bodyA.GetTransform(), fixtureA->GetShape()->m_radius, bodyB.GetTransform(),
                               fixtureB->GetShape()->m_radius);
    // Box2D calls PreSolve only for touching contacts, so there is at least one point. The result
    // is B's velocity as seen from A: with A at rest and B falling at 3, it is (0, -3).
    const b2Vec2 p = record.manifold.points[0];
    const b2Vec2 v = PointVelocity2D(bodyB, p) - PointVelocity2D(bodyA, p);
    record.relativeVelocity = Vector2f(v.x, v.y);
}

void CollisionListener2D::KeepDisabled(b2Contact* contact)
{
    m_KeptDisabled.insert(contact);
    contact->SetEnabled(false);
}

// Keeps the records but gives them the new state, which later calls of End and Begin read:
// kRecreating lets a rebuilt collider go on without a second enter message. Records at kNone are
// already due for removal and stay so.
void CollisionListener2D::InvalidateColliderContacts(const Collider2D& collider, int32_t newState)
{
    for (const Key& key : KeysOf(&collider))
    {
        auto it = m_Table.find(key);
        if (it != m_Table.end() && it->second.state != ContactRecord2D::kNone)
        {
            it->second.state = newState;
            MarkChanged(key);
        }
    }
    for (ContactRecord2D& report : m_Queue)
        if (report.colliderA == &collider || report.colliderB == &collider)
            report.state = ContactRecord2D::kNone;
}

// Erases the records at once instead of marking them, so table and index no longer hold the
// collider's address, and these pairs get no exit message.
void CollisionListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    for (const Key& key : KeysOf(&collider))
        if (auto it = m_Table.find(key); it != m_Table.end())
            Erase(it);
    for (ContactRecord2D& report : m_Queue)
        if (report.colliderA == &collider || report.colliderB == &collider)
            report.state = ContactRecord2D::kNone;
}

void CollisionListener2D::RemoveRigidbodyContacts(const Rigidbody2D& body)
{
    for (const Key& key : KeysOf(&body))
        if (auto it = m_Table.find(key); it != m_Table.end() && (it->second.rigidbodyA == &body || it->second.rigidbodyB == &body))
            Erase(it);
    for (ContactRecord2D& report : m_Queue)
        if (report.rigidbodyA == &body || report.rigidbodyB == &body)
            report.state = ContactRecord2D::kNone;
}

// Gives a pair one fixed order, so the set sees (a, b) and (b, a) as the same. Collider IDs 9 and
// 4 are swapped to 4 and 9 along with their fixtures; addresses decide only between equal IDs.
CollisionListener2D::FixturePair CollisionListener2D::MakeFixturePair(b2Fixture* a, b2Fixture* b)
{
    const Collider2D* colliderA = ColliderOfFixture2D(a);
    const Collider2D* colliderB = ColliderOfFixture2D(b);
    FixturePair pair;
    pair.firstID = colliderA != nullptr ? colliderA->GetInstanceID() : 0;
    pair.secondID = colliderB != nullptr ? colliderB->GetInstanceID() : 0;
    pair.first = a;
    pair.second = b;
    if (std::tie(pair.secondID, pair.second) < std::tie(pair.firstID, pair.first))
    {
        std::swap(pair.firstID, pair.secondID);
        std::swap(pair.first, pair.second);
    }
    return pair;
}

bool CollisionListener2D::FixturePair::operator<(const FixturePair& other) const
{
    // IDs are compared before addresses, so walking the set, and with it the calls of Begin and
    // End, follows the instance IDs.
    return std::tie(firstID, secondID, first, second) < std::tie(other.firstID, other.secondID, other.first, other.second);
}

// Finds the sensor pairs Box2D makes no contacts for: a box query around each kinematic fixture,
// then the filter, then the real shapes. Comparing the result with the pairs of the last call
// gives those that ended and those that began.
void CollisionListener2D::UpdateSensorPairsWithoutDynamicBody(b2World& world, ContactFilter2D& filter)
{
    std::set<FixturePair> touching;
    std::vector<b2Fixture*> found;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // Starting from kinematic bodies leaves out pairs of two static ones. A disabled body has
        // no broad-phase proxies, and GetAABB(child) below reads them.
        if (body->GetType() != b2_kinematicBody || !body->IsEnabled())
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            found.clear();
            FixtureCollector2D collector(found);
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                world.QueryAABB(&collector, fixture->GetAABB(child));
            for (b2Fixture* other : found)
            {
                b2Body* otherBody = other->GetBody();
                // Box2D reports pairs with a dynamic body itself; two
                // kinematic bodies are looked at from one side only.
                if (otherBody == body || otherBody->GetType() == b2_dynamicBody ||
                    (otherBody->GetType() == b2_kinematicBody && otherBody < body))
                    continue;
                if (!fixture->IsSensor() && !other->IsSensor())
                    continue;
                const FixturePair pair = MakeFixturePair(fixture, other);
                // The query can report the same fixture once per child, so the set is asked first
                // and repeats skip the costlier tests.
                if (touching.count(pair) != 0 || !filter.ShouldCollide(pair.first, pair.second) || !FixturesOverlap2D(fixture, other))
                    continue;
                touching.insert(pair);
            }
        }
    }
    if (touching.empty() && m_SensorPairs.empty())
        return;
    std::vector<FixturePair> ended;
    for (const FixturePair& pair : m_SensorPairs)
        if (touching.count(pair) == 0)
            ended.push_back(pair);
    std::vector<FixturePair> begun;
    for (const FixturePair& pair : touching)
        if (m_SensorPairs.count(pair) == 0)
            begun.push_back(pair);
    m_SensorPairs.swap(touching);
    for (const FixturePair& pair : ended)
        End(pair.first, pair.second);
    for (const FixturePair& pair : begun)
        Begin(pair.first, pair.second, true);
}

void CollisionListener2D::ForgetFixture(b2Fixture* fixture)
{
    // Collected first, because erasing inside the loop would invalidate its iterator. End reads
    // the fixtures' user data, so this has to run while the fixture still exists.
    std::vector<FixturePair> ended;
    for (const FixturePair& pair : m_SensorPairs)
        if (pair.first == fixture || pair.second == fixture)
            ended.push_back(pair);
    for (const FixturePair& pair : ended)
    {
        m_SensorPairs.erase(pair);
        End(pair.first, pair.second);
    }
}

void CollisionListener2D::ReportContacts()
{
    m_Queue.clear();
    ++m_ReportStamp;
    if (m_ListenGeneration != s_CollisionListenGeneration2D)
    {
        // Who listens changed: every record is looked at once.
        m_ListenGeneration = s_CollisionListenGeneration2D;
        m_Changed.clear();
        for (const auto& entry : m_Table)
            m_Changed.push_back(entry.first);
        // The table's order follows the colliders' addresses; the messages go
        // in the order of their instance IDs.
        std::sort(m_Changed.begin(), m_Changed.end(),
                  [](const Key& a, const Key& b)
                  {
                      return std::make_pair(a.first->GetInstanceID(), a.second->GetInstanceID()) <
                             std::make_pair(b.first->GetInstanceID(), b.second->GetInstanceID());
                  });
    }
    m_NextHeardStaying.clear();
    // A pair can be on both lists, such as a heard one that has just exited; the stamp makes it
    // count once. Keys whose record is gone are not found and drop out.
    for (const std::vector<Key>* keys : {&m_HeardStaying, &m_Changed})
        for (const Key& key : *keys)
            if (auto it = m_Table.find(key); it != m_Table.end() && it->second.reportStamp != m_ReportStamp)
                ReportRecord(it, m_NextHeardStaying);
    m_Changed.clear();
    m_HeardStaying.swap(m_NextHeardStaying);
    // Sending waits until the walk over the records is done, because scripts called here may
    // remove colliders or bodies and so erase records.
    for (size_t i = 0; i < m_Queue.size(); ++i)
        Deliver(m_Queue[i]);
    m_Queue.clear();
}

void CollisionListener2D::ReportRecord(Table::iterator it, std::vector<Key>& heard)
{
    ContactRecord2D& record = it->second;
    record.reportStamp = m_ReportStamp;
    switch (record.state)
    {
    case ContactRecord2D::kNone:
        Erase(it);
        return;
    case ContactRecord2D::kEntered:
        // Set even if nobody listens, so that End later marks the pair as exited instead of
        // erasing it.
        record.reported = 1;
        record.state = ContactRecord2D::kStaying;
        if (IsHeard(record))
        {
            m_Queue.push_back(record);
            // The table moves on to staying while the queued copy says entered, so this report
            // sends enter and the next one stay.
            m_Queue.back().state = ContactRecord2D::kEntered;
            heard.push_back(it->first);
        }
        return;
    case ContactRecord2D::kStaying:
    {
        record.reported = 1;
        if (!IsHeard(record))
            return;
        heard.push_back(it->first);
        const b2Body* a = record.rigidbodyA != nullptr ? record.rigidbodyA->GetBody() : nullptr;
        const b2Body* b = record.rigidbodyB != nullptr ? record.rigidbodyB->GetBody() : nullptr;
        // Silent only if both sides have a rigid body and both sleep. A sleeping body on a
        // collider without one still gets stay messages, as that side is null.
        if (!(a != nullptr && b != nullptr && !a->IsAwake() && !b->IsAwake()))
            m_Queue.push_back(record);
        return;
    }
    // kRecreating lands here too: if the rebuilt collider has not touched the other again by now,
    // the pair is reported as exited.
    default:
        record.state = ContactRecord2D::kExited;
        if (IsHeard(record))
            m_Queue.push_back(record);
        Erase(it);
        return;
    }
}

void CollisionListener2D::Deliver(ContactRecord2D& record)
{
    const bool trigger = record.isTrigger != 0;
    const MessageIdentifier& message = record.state == ContactRecord2D::kEntered
                                           ? (trigger ? kOnTriggerEnter2D : kOnCollisionEnter2D)
                                           : record.state == ContactRecord2D::kExited ? (trigger ? kOnTriggerExit2D : kOnCollisionExit2D)
                                                                                      : (trigger ? kOnTriggerStay2D : kOnCollisionStay2D);
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool changeStops = settings != nullptr && settings->m_ChangeStopsCallbacks;
    Collider2D* colliderA = record.colliderA;
    Collider2D* colliderB = record.colliderB;
    // Each side's rigid body comes first, then its collider. A collider on the rigid body's own
    // object is left out, so that object is not told twice; one on a child object gets its own
    // message.
    Component* targets[4] = {record.rigidbodyA,
                             record.rigidbodyA != nullptr && record.rigidbodyA->GetGameObjectPtr() == colliderA->GetGameObjectPtr()
                                 ? nullptr
                                 : colliderA,
                             record.rigidbodyB,
                             record.rigidbodyB != nullptr && record.rigidbodyB->GetGameObjectPtr() == colliderB->GetGameObjectPtr()
                                 ? nullptr
                                 : colliderB};
    CollisionScript2DConverter converter = GetCollisionScript2DConverter();
    for (int i = 0; i < 4; ++i)
    {
        Component* target = targets[i];
        const bool sideA = i < 2;
        if (target != nullptr && target->GetGameObjectPtr() != nullptr)
        {
            MessageData data;
            if (trigger)
                data.SetPointer(sideA ? colliderB : colliderA, ClassID::Collider2D);
            else
            {
                // All receivers share one record, so the side it is seen from is set before each
                // send: 1 for A's, 0 for B's.
                record.perspective = sideA ? 1 : 0;
                if (converter != nullptr)
                {
                    if (target->GetGameObject().WillHandleMessage(message))
                    {
                        data.SetScriptObject(converter(record));
                        target->SendMessageAny(message, data);
                    }
                    target = nullptr;
                }
                else
                    data.SetPointer(&record, kMessageParameterCollision2D);
            }
            if (target != nullptr)
                target->SendMessageAny(message, data);
        }
        // The callback just run may have invalidated this report; with the setting on, the
        // receivers still waiting are then skipped. After the fourth none is left.
        if (i < 3 && changeStops && (record.state == ContactRecord2D::kNone || record.state == ContactRecord2D::kRecreating))
            return;
    }
}
