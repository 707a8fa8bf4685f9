// 3D physics: a stack of boxes stepped through the engine (game objects with
// colliders and rigid bodies, pose write-back, event delivery), through our
// kit alone, and as the same scene in raw Bullet; and character controllers
// moving every frame.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"

namespace
{
// Times one scene of stacked boxes at three levels, and separately a crowd of character
// controllers. Each stack benchmark builds a fresh scene per iteration with the clock paused,
// since stepping moves the boxes, then times the steps and tears the scene down with the clock
// paused again. StackPosition and the step constants are common to all three, so they start alike
// and simulate the same span. The engine benchmarks share one physics manager, so each must
// destroy its objects before the next scene is built.
const int kStackSide = 10; // 10 x 10 columns, 10 boxes high: 1,000 bodies
// 300 steps of 1/50 s simulate six seconds.
const int kStackSteps = 300;
const float kStackStep = 1.0f / 50.0f;
// The physics manager's defaults, so all three run the same scene: six
// solver iterations, and a friction of 0.6 for every touching pair.
const int kStackSolverIterations = 6;
// Only the kit and raw Bullet scenes read this and the iteration count; the engine scene relies on
// its manager's defaults, so changing the values here alone would make the scenes differ.
const float kStackFriction = 0.6f;

// Fills the stack layer by layer from the ground up. Index 237 gives x = 7, z = 3, y = 2, so the
// centre is (10.5, 2.5, 4.5). Boxes one metre high at a one-metre vertical spacing just touch, the
// lowest rest on y = 0, and columns 1.5 apart leave half a metre between them.
Vector3f StackPosition(int index)
{
    int x = index % kStackSide;
    int z = (index / kStackSide) % kStackSide;
    int y = index / (kStackSide * kStackSide);
    return Vector3f(x * 1.5f, 0.5f + y * 1.0f, z * 1.5f);
}

// Reuses the registered manager, or creates and registers one on first need. That one is left in
// place, so later benchmarks in the process get the same manager.
PhysicsManager& BenchPhysicsManager()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
    {
        manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        manager->AwakeAfterLoad(kAwakeDefault);
    }
    return *manager;
}

// The transform is placed before the collider and body are added, so they are created at their
// final position. A null `body` leaves a collider without a rigid body, as the ground needs.
GameObject* BenchBody(const char* name, const Vector3f& position, const char* collider, const char* body)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    static_cast<Transform*>(gameObject->GetTransform())->SetPosition(position);
    AddComponentsByName(*gameObject, collider, nullptr);
    if (body != nullptr)
        AddComponentsByName(*gameObject, body, nullptr);
    return gameObject;
}

void BM_PhysicsBoxStackEngine(benchmark::State& state)
{
    PhysicsManager& manager = BenchPhysicsManager();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        GameObject* ground = BenchBody("ground", Vector3f(0, -0.5f, 0), "BoxCollider", nullptr);
        // Full extents here, where the kit and Bullet scenes give half extents (50, 0.5, 50).
        // Centred at y = -0.5, the top face lies at y = 0.
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(100, 1, 100));
        objects.push_back(ground);
        for (int i = 0; i < kStackSide * kStackSide * kStackSide; ++i)
            objects.push_back(BenchBody("box", StackPosition(i), "BoxCollider", "Rigidbody"));
        state.ResumeTiming();
        for (int step = 0; step < kStackSteps; ++step)
            manager.FixedStep(kStackStep);
        state.PauseTiming();
        // The manager outlives the iteration, so boxes left behind would overlap the next stack.
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsBoxStackEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhysicsBoxStackKit(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // Held by pointer so that the scene can be destroyed while the clock is paused, not at the
        // end of the scope with it running.
        auto owned = std::make_unique<PhysicsKit::Scene>(PhysicsKit::SceneDesc());
        PhysicsKit::Scene& scene = *owned;
        PhysicsKit::Material material;
        material.dynamicFriction = material.staticFriction = kStackFriction;
        PhysicsKit::Pose groundPose;
        groundPose.p = Vector3f(0, -0.5f, 0);
        scene.CreateStaticActor(groundPose)->CreateShape(PhysicsKit::Geometry::Box(Vector3f(50, 0.5f, 50)), &material);
        for (int i = 0; i < kStackSide * kStackSide * kStackSide; ++i)
        {
            PhysicsKit::Pose pose;
            pose.p = StackPosition(i);
            PhysicsKit::RigidActor* box = scene.CreateDynamicActor(pose);
            box->SetSolverIterationCount(kStackSolverIterations);
            box->CreateShape(PhysicsKit::Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), &material);
        }
        state.ResumeTiming();
        for (int step = 0; step < kStackSteps; ++step)
        {
            // Each Simulate is paired with a FetchResults before the next step begins.
            scene.Simulate(kStackStep);
            scene.FetchResults();
        }
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsBoxStackKit)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: the same scene written directly against Bullet.
struct RawBulletStack
{
    // Member order matters: the dispatcher and the world keep pointers to the members above them,
    // and C++ builds members in declaration order and destroys them in reverse.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawBulletStack()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = kStackSolverIterations;
        // Bullet multiplies the two frictions of a pair.
        const float friction = std::sqrt(kStackFriction);
        // Both the ground and the boxes get sqrt(0.6), about 0.775, so a touching pair's product
        // is 0.6 again.
        ground.setFriction(friction);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        btVector3 inertia;
        // Computed once, because the boxes share one shape and one mass.
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kStackSide * kStackSide * kStackSide; ++i)
        {
            Vector3f p = StackPosition(i);
            // There is no motion state, so Bullet has no poses to write back, and the start
            // transform is passed in the construction info instead.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            // The engine's default sleep energy of 0.005, as a speed.
            bodies.back()->setSleepingThresholds(0.1f, 0.1f);
            bodies.back()->setFriction(friction);
            world.addRigidBody(bodies.back().get());
        }
    }
    // The world holds plain pointers to the bodies, and `bodies` is destroyed before `world`, so
    // they are taken out of it first.
    ~RawBulletStack()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
};

void BM_PhysicsBoxStackRawBullet(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto stack = std::make_unique<RawBulletStack>();
        state.ResumeTiming();
        // With zero substeps allowed, Bullet advances exactly once by the given time, without
        // accumulating or interpolating, so 300 calls are 300 steps.
        for (int step = 0; step < kStackSteps; ++step)
            stack->world.stepSimulation(kStackStep, 0, kStackStep);
        state.PauseTiming();
        stack.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsBoxStackRawBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 controllers on flat ground, each moved once per iteration.
void BM_CharacterControllerMove(benchmark::State& state)
{
    // Called only to make sure a manager exists before the colliders are created. The manager is
    // never stepped here, so just the Move calls are timed.
    BenchPhysicsManager();
    std::vector<GameObject*> objects;
    GameObject* ground = BenchBody("ground", Vector3f(0, -0.5f, 0), "BoxCollider", nullptr);
    ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 400));
    objects.push_back(ground);
    std::vector<CharacterController*> controllers;
    for (int i = 0; i < 100; ++i)
    {
        // A 10 by 10 grid three metres apart: walker 47 stands at x = 21, z = 12.
        GameObject* walker = BenchBody("walker", Vector3f((i % 10) * 3.0f, 1.2f, (i / 10) * 3.0f), "CharacterController", nullptr);
        objects.push_back(walker);
        controllers.push_back(walker->QueryComponent<CharacterController>());
    }
    float direction = 0.05f;
    for (auto _ : state)
    {
        // The sideways move changes sign every iteration, so the walkers stay near their starts
        // however long the run is, while the downward part pushes them towards the ground each
        // time.
        for (CharacterController* controller : controllers)
            benchmark::DoNotOptimize(controller->Move(Vector3f(direction, -0.1f, 0.0f)));
        direction = -direction;
    }
    // One item is one controller's move, so the reported rate is moves per second, not iterations.
    state.SetItemsProcessed(state.iterations() * int64_t(controllers.size()));
    for (GameObject* object : objects)
        DestroyGameObjectHierarchy(*object);
}
BENCHMARK(BM_CharacterControllerMove)->Unit(benchmark::kMicrosecond);
} // namespace
