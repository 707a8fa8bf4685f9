// The loading tests' one engine start: the object model, asset loading, the
// scene layer with its part in the player (scene destruction and the
// integration of a replacing load), and the tests' classes.
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"
#include "tests/Support/TestWorld.h"

extern const EngineModule kSceneActivationTestModule;

namespace
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kLoadTestClassesModule, &kSceneActivationTestModule);
} // namespace
