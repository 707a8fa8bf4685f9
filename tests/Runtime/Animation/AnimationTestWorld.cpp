/*
 * Starts the object and animation modules that the animation tests need.
 */
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kAnimationModule);
