/*
 * Gives the animation tests' world its two modules, objects before animation.
 */
#include "Runtime/Simulation/Animation/AnimationModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kAnimationModule);
