// 2D physics: the pyramid of 5,050 one-metre boxes stepped through the
// engine (game objects with Rigidbody2D and BoxCollider2D, pose write-back,
// contact records and delivery) and as the same scene built directly on
// Box2D, in the same run.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
const int kPyramidBase = 100; // 100 + 99 + ... + 1 = 5,050 boxes
const int kPyramidSteps = 500;
const float kPyramidStep = 1.0f / 60.0f;
const int kPyramidVelocityIterations = 8;
const int kPyramidPositionIterations = 3;
const float kPyramidFriction = 0.6f;
const float kPyramidGroundWidth = 400.0f;

// The box centres, row by row from the bottom, each row half a box in.
std::vector<b2Vec2> PyramidPositions()
{
    std::vector<b2Vec2> positions;
    b2Vec2 rowStart(-kPyramidBase * 0.5625f, 0.5f);
    const b2Vec2 up(0.5625f, 1.0f);
    const b2Vec2 along(1.125f, 0.0f);
    for (int row = 0; row < kPyramidBase; ++row)
    {
        b2Vec2 p = rowStart;
        for (int i = row; i < kPyramidBase; ++i)
        {
            positions.push_back(p);
            p += along;
        }
        rowStart += up;
    }
    return positions;
}

void RunRawPyramid(benchmark::State& state)
{
    const std::vector<b2Vec2> positions = PyramidPositions();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -0.5f);
        b2Body* ground = world->CreateBody(&groundDef);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(kPyramidGroundWidth * 0.5f, 0.5f);
        b2FixtureDef groundFixture;
        groundFixture.shape = &groundShape;
        groundFixture.friction = kPyramidFriction;
        ground->CreateFixture(&groundFixture);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.friction = kPyramidFriction;
        for (const b2Vec2& p : positions)
        {
            b2BodyDef body;
            body.type = b2_dynamicBody;
            body.position = p;
            // A Rigidbody2D's default angular drag: both sides build the same bodies.
            body.angularDamping = 0.05f;
            world->CreateBody(&body)->CreateFixture(&fixture);
        }
        state.ResumeTiming();
        for (int i = 0; i < kPyramidSteps; ++i)
            world->Step(kPyramidStep, kPyramidVelocityIterations, kPyramidPositionIterations);
        benchmark::DoNotOptimize(world->GetBodyList()->GetPosition());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = double(positions.size());
}

void RunEnginePyramid(benchmark::State& state)
{
    const std::vector<b2Vec2> positions = PyramidPositions();
    Physics2DSettings* settings = GetPhysics2DSettings();
    const bool ownSettings = settings == nullptr;
    if (ownSettings)
    {
        settings = static_cast<Physics2DSettings*>(Object::Produce(ClassID::Physics2DSettings));
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    }
    PhysicsMaterial2D* material = static_cast<PhysicsMaterial2D*>(Object::Produce(ClassID::PhysicsMaterial2D));
    material->Reset();
    material->friction = kPyramidFriction;
    settings->m_DefaultMaterial = material;
    settings->m_Gravity = Vector2f(0.0f, -10.0f);
    settings->m_VelocityIterations = kPyramidVelocityIterations;
    settings->m_PositionIterations = kPyramidPositionIterations;
    settings->AwakeAfterLoad(kAwakeDefault);
    Physics2DManager& manager = *GetPhysics2DManager();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        objects.reserve(positions.size() + 1);
        GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", nullptr);
        static_cast<Transform*>(ground->GetTransform())->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        AddComponentsByName(*ground, "BoxCollider2D", nullptr);
        ground->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(kPyramidGroundWidth, 1.0f));
        objects.push_back(ground);
        for (const b2Vec2& p : positions)
        {
            GameObject* box = CreateGameObjectWithComponents("box", "Transform", nullptr);
            static_cast<Transform*>(box->GetTransform())->SetPosition(Vector3f(p.x, p.y, 0.0f));
            AddComponentsByName(*box, "Rigidbody2D", nullptr);
            AddComponentsByName(*box, "BoxCollider2D", nullptr);
            objects.push_back(box);
        }
        state.ResumeTiming();
        for (int i = 0; i < kPyramidSteps; ++i)
            manager.Step(kPyramidStep);
        benchmark::DoNotOptimize(objects.back()->GetTransform());
        state.PauseTiming();
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        RecreateEmptyWorld2D();
        state.ResumeTiming();
    }
    state.counters["bodies"] = double(positions.size());
    settings->m_DefaultMaterial = nullptr;
    DestroyObjectWithChecks(material, true);
    if (ownSettings)
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        DestroyObjectWithChecks(settings, true);
    }
}

// The goal: the engine within 1.1x of raw Box2D on the same scene.
BENCHMARK(RunRawPyramid)->Name("Physics2D/Pyramid5050/RawBox2D")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RunEnginePyramid)->Name("Physics2D/Pyramid5050/Engine")->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
