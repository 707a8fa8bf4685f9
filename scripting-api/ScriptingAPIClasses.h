#pragma once

// Links the script classes of the scripting API's core (stack traces,
// attributes, the language library, the runtime errors it raises, the
// script-side collision record, the engine objects' classes, transforms,
// the application services, coroutines and asynchronous operations,
// resources and asset bundles) into the program, so that the runtime builds
// them when it starts, and registers the internal calls of the engine
// objects, the operations and the resources. Call before the runtime starts.
void LinkScriptingAPIClasses();
