#pragma once

// Links the script classes of the scripting API's core (stack traces,
// attributes, the language library, the runtime errors it raises, the
// script-side collision record, the application services) into the program,
// so that the runtime builds them when it starts. Call before the runtime
// starts.
void LinkScriptingAPIClasses();
