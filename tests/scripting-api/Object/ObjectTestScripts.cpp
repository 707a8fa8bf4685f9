// Script classes of the object binding tests, written as game scripts are.
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace ObjTests
{
// Each entry in the shared log is the observable effect of a call, so a test can check both that
// the method ran and in what order.
void probe::Ping()
{
    ObjectScriptLog().push_back("Ping");
}

void probe::Hello(Trellis::ScriptObject* value)
{
    // The argument arrives as a plain object and is cast to a string without a type check, so
    // callers must pass a string or null. Null is logged as "Hello null".
    ObjectScriptLog().push_back("Hello " + (value != nullptr ? ScriptingStringToUTF8(static_cast<Trellis::ScriptString*>(value)) : "null"));
}

void probe::Tick()
{
    ObjectScriptLog().push_back("Tick");
}

void probe::TouchTarget()
{
    // Reads the name through the script-side reference, so the entry shows what the target field
    // resolves to at the time of the call.
    ObjectScriptLog().push_back(ScriptingStringToUTF8(target->name()));
}

marker* probe::OwnMarker()
{
    return GetComponent<marker>();
}

namespace
{
// Must match the image name that AddScript and TypeOfClass look up, and the
// "ObjectBindingTests.dll" entry in the manager's assembly list.
const char* const kImage = "ObjectBindingTests";

// Registration happens in the constructor of a namespace-scope constant, without an explicit call
// from the tests. Methods are found by the string given here, so renaming one in C++ alone leaves
// its script name unchanged.
const Trellis::ClassRegistrationOf<probe> s_Probe(kImage, "ObjTests", "probe",
                                                  [](auto& c)
                                                  {
                                                      c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                      c.Field("target", &probe::target);
                                                      c.template Method<&probe::Ping>("Ping");
                                                      c.template Method<&probe::Hello>("Hello");
                                                      c.template Method<&probe::Tick>("Tick");
                                                      c.template Method<&probe::TouchTarget>("TouchTarget");
                                                  });
const Trellis::ClassRegistrationOf<marker> s_Marker(kImage, "ObjTests", "marker",
                                                    [](auto& c) { c.template Parent<VelkoEngine::TrellisBehaviour>(); });
// Derives from marker rather than directly from the behaviour class, giving the tests a two-level
// script hierarchy.
const Trellis::ClassRegistrationOf<markerChild> s_MarkerChild(kImage, "ObjTests", "markerChild",
                                                              [](auto& c) { c.template Parent<marker>(); });
} // namespace
} // namespace ObjTests
