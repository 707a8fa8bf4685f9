#pragma once

// Links the script classes of the scripting API's core (stack traces,
// attributes, the language library, the runtime errors it raises, the
// script-side collision record, the engine objects' classes) into the
// program, so that the runtime builds them when it starts, and registers the
// engine objects' internal calls. Call before the runtime starts.
void LinkScriptingAPIClasses();
