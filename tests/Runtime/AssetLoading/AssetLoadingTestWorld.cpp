// The loading tests' one engine start: the object model, asset loading, the
// scene layer with its part in the player (scene destruction and the
// integration of a replacing load), and the tests' classes.
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "tests/Runtime/AssetLoading/AssetLoadingTestSupport.h"
#include "tests/Support/TestWorld.h"

extern const EngineModule kSceneActivationTestModule;

namespace
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kLoadTestClassesModule, &kSceneActivationTestModule);
} // namespace
