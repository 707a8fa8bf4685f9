// The object tests' one engine start. The object model's classes are
// replaced by test doubles (stand-in managers, components and transforms)
// and the tests' own classes, so the world is this binary's test module
// alone.
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "tests/Support/TestWorld.h"

void RegisterManagerTestClasses();
void RegisterObjectTestClasses();
void ProduceFirstObjects();
void RegisterSceneTestClasses();
void RegisterLifetimeTestClasses();

namespace
{
void RegisterObjectsTestClasses()
{
    RegisterManagerTestClasses();
    RegisterObjectTestClasses();
    RegisterSceneTestClasses();
    RegisterLifetimeTestClasses();
    // The one engine class tested here as it is.
    RegisterClassCallbacks_TextAsset();
}

const EngineModule kObjectsTestModule = {
    .name = "ObjectsTests",
    .registerClasses = &RegisterObjectsTestClasses,
    .start = &ProduceFirstObjects,
};

VELKO_TEST_WORLD(&kObjectsTestModule);
} // namespace
