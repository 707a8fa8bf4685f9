#pragma once

// Links the script classes of the time, preference, application, debug,
// system-information, cursor and quality-settings services (engine image,
// namespace "VelkoEngine") into the program, so that the runtime builds them
// when it starts.
void LinkApplicationScriptClasses();
