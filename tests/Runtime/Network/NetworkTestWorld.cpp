// The network tests' one engine: objects and the network module.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kNetworkModule);
