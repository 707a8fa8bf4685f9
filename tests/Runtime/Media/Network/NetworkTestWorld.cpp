// The network tests' one engine: objects and the network module.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kNetworkModule);
