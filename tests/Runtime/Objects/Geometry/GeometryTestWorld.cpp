// The geometry tests' one engine start: the object tests' asset classes and
// the scene tests' game objects, components and stand-ins, whose support
// files this binary shares.
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "tests/Support/TestWorld.h"

void RegisterObjectTestClasses();
void ProduceFirstObjects();
void RegisterSceneTestClasses();

namespace
{
void RegisterGeometryTestClasses()
{
    RegisterObjectTestClasses();
    RegisterSceneTestClasses();
}

const EngineModule kGeometryTestModule = {
    .name = "GeometryTests",
    .registerClasses = &RegisterGeometryTestClasses,
    .start = &ProduceFirstObjects,
};

VELKO_TEST_WORLD(&kGeometryTestModule);
} // namespace
