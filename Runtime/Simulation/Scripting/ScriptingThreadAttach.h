#pragma once

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Counted attachment of worker threads to the script runtime. Every thread
// that touches script objects must be attached, or the collector does not
// scan its stack; so every thread that asks is attached, however many are.

// Attaches the calling thread on its first call, counts later ones; answers
// the thread's runtime record.
ScriptingThreadPtr ScriptingThreadAttachCounted();
// Counts one attachment down; at zero the thread leaves the runtime, unless
// it was attached before its first counted attach (the main thread). False
// when the thread has no counted attachment.
bool ScriptingThreadDetachCounted();
// Threads with a counted attachment.
int GetScriptingCountedThreadCount();

// Attaches a thread other than the main thread for the scope's life.
class ScriptingThreadAttachScope
{
public:
    ScriptingThreadAttachScope();
    ~ScriptingThreadAttachScope();
    ScriptingThreadAttachScope(const ScriptingThreadAttachScope&) = delete;
    ScriptingThreadAttachScope& operator=(const ScriptingThreadAttachScope&) = delete;

private:
    bool m_Attached = false;
};
