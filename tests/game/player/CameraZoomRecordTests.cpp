// The gameplay camera's zoom settings are a record stored with it: a camera
// made in code has the defaults, and the record's values are the ones it
// zooms by.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace CameraZoomRecordTestsFile
{
// A field of a script record by its name.
template <class T> T& RecordField(Trellis::ScriptObject* record, const char* name)
{
    for (Trellis::ScriptField* field : Trellis::GetObjectClass(record)->GetFields())
        if (std::string(field->GetName()) == name)
            return *reinterpret_cast<T*>(reinterpret_cast<char*>(record) + field->GetOffset());
    ADD_FAILURE() << "no field " << name;
    static T none{};
    return none;
}

TEST(CameraZoomRecord, TheCameraZoomsInToItsRecordsFieldOfView)
{
    GroundWorld ground;
    GameObject& deer = ground.Walker("Player", Vector3f(0.0f, 0.6f, 0.0f), 0.3f, 1.0f);
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    GameObject& cam = ground.world.Make("Gameplay Camera");
    cam.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("MainCamera")));
    AddComponentsByName(cam, "Camera", nullptr);
    ASSERT_NE(cam.QueryComponent<Camera>(), nullptr);
    Camera& lens = *cam.QueryComponent<Camera>();
    lens.SetFieldOfView(60.0f);
    TrellisBehaviour* follow = ground.world.AddScript(cam, "Smart2DCamera");
    ASSERT_NE(follow, nullptr);
    ground.Run(0.05);

    Trellis::ScriptObject* zoom = ScriptField<Trellis::ScriptObject*>(follow, "Zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_STREQ(Trellis::GetObjectClass(zoom)->GetName(), "Zoom");
    EXPECT_EQ(RecordField<int32_t>(zoom, "WaitFrames"), 30);
    EXPECT_EQ(RecordField<float>(zoom, "FieldOfView"), 25.0f);
    EXPECT_EQ(RecordField<float>(zoom, "ZoomInSpeed"), 0.5f);
    EXPECT_EQ(RecordField<float>(zoom, "ZoomOutSpeed"), 0.25f);

    // Zoomed in at once after ten standing frames, to 40.
    RecordField<int32_t>(zoom, "WaitFrames") = 10;
    RecordField<float>(zoom, "FieldOfView") = 40.0f;
    RecordField<float>(zoom, "ZoomInSpeed") = 100.0f;
    // The camera steps after the frame's updates.
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&cam));
    for (int frame = 0; frame < 30; ++frame)
    {
        ground.Run(1.0 / 60.0);
        WorldScripts::Send(wrapped, "LateUpdate");
    }
    EXPECT_NEAR(lens.GetFieldOfView(), 40.0f, 0.01f);
}
} // namespace CameraZoomRecordTestsFile
