// 2D bodies, colliders, joints and effectors with the values a scene or a
// script can give them, stepped. The input is a small program:
//
//   0 object: float x, y, angle, scale x, scale y; uint8 parent (an earlier
//     object, 255 none), uint8 active
//   1 component: uint8 kind (kKinds), uint16 length, the component's fields
//     as a scene stores them (the streamed form); its material is left out
//     and a joint's body is uint8 (an earlier object's body, 255 none)
//   2 script call: uint8 call, float a, b (a setter of the last component,
//     or of the object's transform)
//   3 steps: uint8 count and step length
//
// The seeds are what the engine's writer (the content builder's) stores for
// each kind, on the kit demo's sprites' outlines and a small world: bodies
// on ground, joined, pushed by effectors.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferFlags.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Effector2D.h"
#include "Runtime/Simulation/Physics2D/Joint2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Rendering/Sprites/SpritesModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

namespace
{
// The position in this table is the kind byte in the input, and the seeds name kinds by number: 0
// is the body, 1 to 4 the colliders, 5 to 9 the joints. Reordering or inserting in the middle
// changes what stored inputs mean.
const char* const kKinds[] = {"Rigidbody2D",     "BoxCollider2D",   "CircleCollider2D",  "EdgeCollider2D",    "PolygonCollider2D",
                              "DistanceJoint2D", "SpringJoint2D",   "HingeJoint2D",      "SliderJoint2D",     "WheelJoint2D",
                              "AreaEffector2D",  "PointEffector2D", "PlatformEffector2D", "SurfaceEffector2D", "ConstantForce2D"};
// Run folds the kind byte with this count, so every byte names a kind: 17 % 15 = 2 is
// CircleCollider2D.
const int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));
// Must keep four entries, since Run picks one with two bits of the step byte. Entry 0 is also the
// length of the closing steps.
const float kStepLengths[] = {1.0f / 60.0f, 0.02f, 0.1f, 1.0f / 300.0f};

Physics2DSettings* s_Settings = nullptr;

// The component's stored fields, read as a scene's are; its game object is
// the one it was added to (a scene's components name their own).
void ReadFields(Object& object, const uint8_t* bytes, size_t count)
{
    // The reader works on this copy, so the buffer is declared first and outlives both the cacher
    // and the transfer.
    dynamic_array<uint8_t> buffer;
    buffer.assign(bytes, bytes + count);
    MemoryCacheReader cacher(buffer);
    // The flag has to match the one ProgramWriter::Component writes with; otherwise the two sides
    // disagree on which fields are present and the later ones are read from the wrong place.
    StreamedBinaryRead<false> transfer(kLeaveOutOwnerReferences);
    transfer.GetCachedReader().InitRead(cacher, 0, buffer.size());
    object.VirtualRedirectTransfer(transfer);
    transfer.GetCachedReader().End();
}

// Any index at or past the number of objects gives null. Run keeps at most 16 objects, so 255
// can't name one. The index may also name the joint's own object.
Rigidbody2D* BodyOf(const std::vector<GameObject*>& objects, uint8_t index)
{
    return index < objects.size() ? objects[index]->QueryComponent<Rigidbody2D>() : nullptr;
}

// The remainder by 12 picks the setter, and cases 5 and 6 take a further argument from the upper
// bits of the same byte. For example 5 and 17 both reach AddForce, with 0 and 1 as its second
// argument. A setter that doesn't fit the component's type is skipped, while 8, 9 and 11 act on
// the game object whatever the component is. The floats are passed on unfiltered, so NaN, infinity
// and negative values get through.
void Call(Component& component, uint8_t call, float a, float b)
{
    const Vector2f v(a, b);
    Transform& transform = *static_cast<Transform*>(component.GetGameObject().GetTransform());
    switch (call % 12)
    {
    case 0:
        if (auto* collider = dynamic_cast<Collider2D*>(&component))
            collider->SetOffset(v);
        break;
    case 1:
        if (auto* box = dynamic_cast<BoxCollider2D*>(&component))
            box->SetSize(v);
        else if (auto* circle = dynamic_cast<CircleCollider2D*>(&component))
            circle->SetRadius(a);
        break;
    case 2:
        if (auto* edge = dynamic_cast<EdgeCollider2D*>(&component))
        {
            // The third point mirrors the second, so a == b gives two equal points and a == b == 0
            // collapses all three.
            const Vector2f points[3] = {Vector2f(0, 0), v, Vector2f(b, a)};
            edge->SetPoints(points, 3);
        }
        else if (auto* polygon = dynamic_cast<PolygonCollider2D*>(&component))
            polygon->SetPaths({{Vector2f(0, 0), Vector2f(a, 0), v, Vector2f(0, b)}});
        break;
    case 3:
        if (auto* body = dynamic_cast<Rigidbody2D*>(&component))
            body->SetMass(a);
        else if (auto* anchored = dynamic_cast<AnchoredJoint2D*>(&component))
            anchored->SetAnchor(v);
        break;
    case 4:
        if (auto* body = dynamic_cast<Rigidbody2D*>(&component))
            body->SetVelocity(v);
        else if (auto* anchored = dynamic_cast<AnchoredJoint2D*>(&component))
            anchored->SetConnectedAnchor(v);
        break;
    case 5:
        if (auto* body = dynamic_cast<Rigidbody2D*>(&component))
            body->AddForce(v, (call >> 4) & 1);
        break;
    case 6:
        if (auto* body = dynamic_cast<Rigidbody2D*>(&component))
        {
            body->SetDrag(a, b);
            // The product can overflow to infinity even when a and b are finite.
            body->SetGravityScale(a * b);
            body->SetConstraints((call >> 4) & 7);
        }
        break;
    case 7:
        if (auto* body = dynamic_cast<Rigidbody2D*>(&component))
            body->SetIsKinematic(a > b);
        else if (auto* collider = dynamic_cast<Collider2D*>(&component))
        {
            // One call can't set both flags: equal values, or a NaN, clear both.
            collider->SetIsTrigger(a > b);
            collider->SetUsedByEffector(a < b);
        }
        break;
    case 8:
        transform.SetPosition(Vector3f(a, b, 0));
        break;
    case 9:
        transform.SetLocalScale(Vector3f(a, b, 1));
        break;
    case 10:
        if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
            behaviour->SetEnabled(a > b);
        break;
    default:
        // Only remainder 11 gets here. A NaN compares false and so deactivates the object.
        component.GetGameObject().SetActive(a <= b);
        break;
    }
}

// Plays at most 64 records against the shared physics manager, then removes what they made so that
// the next input starts with an empty world. Each record reads all its fields before it decides
// whether to act, because a skipped record must still leave the reader at the next one. Components
// go to the newest object, and script calls to the last component added.
void Run(FuzzInputReader& program)
{
    std::vector<GameObject*> objects;
    Component* last = nullptr;
    Physics2DManager& manager = *GetPhysics2DManager();
    for (int record = 0; record < 64 && program.More(); ++record)
    {
        const uint8_t op = program.Get<uint8_t>();
        switch (op % 4)
        {
        case 0:
        {
            // Declarators are evaluated left to right, which fixes the order of the reads. As
            // arguments of a single call their order would be unspecified.
            const float x = program.Get<float>(), y = program.Get<float>(), angle = program.Get<float>();
            const float sx = program.Get<float>(), sy = program.Get<float>();
            const uint8_t parent = program.Get<uint8_t>();
            const uint8_t active = program.Get<uint8_t>();
            // The break leaves only the switch; records after a refused object still run, on the
            // objects there are.
            if (objects.size() >= 16)
                break;
            GameObject* object = CreateGameObjectWithComponents("fuzz", "Transform", nullptr);
            Transform& transform = *static_cast<Transform*>(object->GetTransform());
            // The new object isn't in the list yet, so a parent is always an earlier object and no
            // cycle can form.
            if (parent < objects.size())
                transform.SetParent(static_cast<Transform*>(objects[parent]->GetTransform()));
            transform.SetPosition(Vector3f(x, y, 0));
            // The input holds degrees and the factor is pi / 180, so the seeds' 30 becomes about
            // 0.524 radians.
            transform.SetRotation(EulerToQuaternion(Vector3f(0, 0, angle * 0.0174532925f)));
            transform.SetLocalScale(Vector3f(sx, sy, 1));
            // A set low bit makes the object inactive; the seeds write 0 and stay active.
            if ((active & 1) != 0)
                object->SetActive(false);
            objects.push_back(object);
            // Until this object gets a component of its own, script calls are dropped rather than
            // sent to the previous object's component.
            last = nullptr;
            break;
        }
        case 1:
        {
            const uint8_t kind = program.Get<uint8_t>();
            size_t length = program.Get<uint16_t>();
            const uint8_t* bytes = program.Bytes(length);
            // Read for every kind, joint or not, so that all component records have the same
            // layout.
            const uint8_t connected = program.Get<uint8_t>();
            if (objects.empty())
                break;
            GameObject& object = *objects.back();
            Component* component = AddComponentByName(object, kKinds[kind % kKindCount], nullptr);
            if (component == nullptr)
                break;
            ReadFields(*component, bytes, length);
            // The stored bytes can hold any reference. The material is cleared and the joint's
            // body replaced by one from this input before the consistency check and the awake see
            // them.
            if (auto* collider = dynamic_cast<Collider2D*>(component))
                collider->m_Material = PPtr<PhysicsMaterial2D>();
            if (auto* joint = dynamic_cast<Joint2D*>(component))
                joint->m_ConnectedRigidBody = PPtr<Rigidbody2D>(BodyOf(objects, connected));
            // The fields are raw input up to here, so they are made consistent before the awake
            // uses them.
            component->CheckConsistency();
            component->AwakeAfterLoad(kAwakeDefault);
            last = component;
            break;
        }
        case 2:
        {
            const uint8_t call = program.Get<uint8_t>();
            const float a = program.Get<float>(), b = program.Get<float>();
            if (last != nullptr)
                Call(*last, call, a, b);
            break;
        }
        default:
        {
            const uint8_t count = program.Get<uint8_t>();
            // The low three bits give 1 to 8 steps and the next two the length; the top three are
            // ignored. For 12 that is 1 + 4 = 5 steps of kStepLengths[1], 0.02.
            for (int i = 0; i < 1 + count % 8; ++i)
                manager.Step(kStepLengths[(count >> 3) & 3]);
            break;
        }
        }
    }
    // Changes made by the last records are simulated even when no step record follows them.
    for (int i = 0; i < 4; ++i)
        manager.Step(kStepLengths[0]);
    // Parents come earlier in the list than their children, so going backwards destroys children
    // first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (Object::IDToPointer((*it)->GetInstanceID()) == *it)
            DestroyGameObjectHierarchy(**it);
    RecreateEmptyWorld2D();
}

// A seed program's writer: records as Run reads them.
struct ProgramWriter : FuzzInputWriter
{
    // The field order must stay the one Run reads. Scale is fixed at 1, 1.
    void Object(float x, float y, float angle = 0.0f, uint8_t parent = 255)
    {
        Put(uint8_t(0));
        for (float v : {x, y, angle, 1.0f, 1.0f})
            Put(v);
        Put(parent);
        Put(uint8_t(0));
    }
    // The kind's fields as the writer stores them, from a component set up by `setUp`.
    template <class Setup> void Component(int kind, Setup setUp, uint8_t connected = 255)
    {
        // A component needs a game object, so a temporary one holds it until its fields are
        // stored. The type is written with :: because this method hides its name.
        GameObject* holder = CreateGameObjectWithComponents("seed", "Transform", nullptr);
        ::Component* component = AddComponentByName(*holder, kKinds[kind], nullptr);
        setUp(*component);
        dynamic_array<uint8_t> stored;
        WriteObjectToBuffer(*component, stored, kLeaveOutOwnerReferences);
        DestroyGameObjectHierarchy(*holder);
        Put(uint8_t(1));
        Put(uint8_t(kind));
        // The length has 16 bits, so setUp must keep the stored form within 65535 bytes.
        Put(uint16_t(stored.size()));
        bytes.insert(bytes.end(), stored.begin(), stored.end());
        Put(connected);
    }
    void Call(uint8_t call, float a, float b)
    {
        Put(uint8_t(2));
        Put(call);
        Put(a);
        Put(b);
    }
    // Takes the packed byte, not a number of steps: 7 means eight steps of 1/60.
    void Steps(uint8_t count)
    {
        Put(uint8_t(3));
        Put(count);
    }
};

// Leaves the component with the values it was created with.
void Nothing(::Component&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule,    &kShadersModule,  &kTexturesModule,
                                                   &kMeshesModule,     &kLightingModule, &kCameraModule,
                                                   &kRenderLoopModule, &kSpritesModule,  &kPhysics2DModule};
    StartEngine(kModules);
    s_Settings = static_cast<Physics2DSettings*>(Object::Produce(ClassID::Physics2DSettings));
    s_Settings->Reset();
    // The settings are registered in the context before they awake.
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, s_Settings);
    s_Settings->AwakeAfterLoad(kAwakeDefault);
    // The seeds are made from live components, so the engine and the settings must be up first.
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // The loop below starts at 1 because each of its seeds already has a body, kind 0.
    FuzzSeeds seeds;
    // Every kind once, on a body above static ground.
    for (int kind = 1; kind < kKindCount; ++kind)
    {
        ProgramWriter p;
        p.Object(0, -1);
        p.Component(1, [](::Component& c) { static_cast<BoxCollider2D&>(c).SetSize(Vector2f(20, 1)); });
        p.Object(0, 2, 15);
        p.Component(0, Nothing);
        p.Component(kind, Nothing, 0);
        p.Steps(7);
        // Call 0 moves the offset of a collider; for the joints and effectors it does nothing.
        p.Call(0, 0.25f, 0.5f);
        p.Steps(15);
        seeds.push_back(p.bytes);
    }
    // Two bodies joined, each kind of joint, pushed.
    for (int joint = 5; joint <= 9; ++joint)
    {
        ProgramWriter p;
        p.Object(0, 0);
        p.Component(0, Nothing);
        p.Component(2, [](::Component& c) { static_cast<CircleCollider2D&>(c).SetRadius(0.5f); });
        p.Object(2, 0);
        p.Component(0, Nothing);
        p.Component(1, Nothing);
        // Connects to object 0's body; 255 would leave the joint without one.
        p.Component(joint, Nothing, 0);
        // The last component is the joint, so call 3 sets its anchor and not a body's mass.
        p.Call(3, 0.5f, 0.0f);
        p.Steps(31);
        seeds.push_back(p.bytes);
    }
    // A sprite's outline as the kit's 2D colliders take it, on a child.
    {
        ProgramWriter p;
        p.Object(1, 1);
        p.Component(0, Nothing);
        // The last argument makes object 0 the parent. The child has a collider but no body of its
        // own.
        p.Object(0.5f, 0, 30, 0);
        p.Component(4, [](::Component& c) {
            static_cast<PolygonCollider2D&>(c).SetPaths({{Vector2f(-0.5f, -0.5f), Vector2f(0.5f, -0.5f), Vector2f(0, 0.5f)},
                                                         {Vector2f(1, 1), Vector2f(2, 1), Vector2f(2, 2), Vector2f(1, 2)}});
        });
        p.Component(3, Nothing);
        p.Steps(12);
        // Call 9 mirrors the child in x and squashes it in y after its colliders have been
        // stepped, so the second run of steps meets a changed shape.
        p.Call(9, -2.0f, 0.5f);
        p.Steps(12);
        seeds.push_back(p.bytes);
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputReader program(data, size);
    // No result is compared here; a fault shows only as a crash or a failed check inside the
    // engine.
    Run(program);
    return 0;
}
