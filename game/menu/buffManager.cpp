// The HUD's buff icons: the deer's timed effects counting down in a row of
// eight, blinking for their last three seconds.
#include "game/GameScripts.h"
#include "game/menu/Buffs.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace buffManagerFile {
using namespace MenuScripts;
using IconArray = Trellis::ScriptArrayOf<GUITexture*>;
using FloatArray = Trellis::ScriptArrayOf<float>;

// The row holds the real state and decides places, times and blinking. The methods here change it
// and then call Draw, which copies it to the icons and to the two float arrays; nothing here reads
// those arrays back.
struct buffManager : VelkoEngine::TrellisBehaviour
{
    // Needs an entry for every place of the row, as Start and Draw walk all of them. An entry may
    // be empty: the callers test the icon before using it.
    IconArray* icons = nullptr;
    TextureArray* textures = nullptr;
    FloatArray* counter = nullptr;
    FloatArray* flashCounts = nullptr;
    float flashSpeed = kBuffFlashSpeed;
    BuffRow row;

    // The icon of place `k` and the picture of effect `index` (-1: none):
    // lists shorter than the row's eight places or the nine pictures stop
    // the step with an index error.
    GUITexture* Icon(int32_t k)
    {
        if (icons == nullptr)
            throw Trellis::NullReferenceException();
        if (k >= int32_t(icons->Length()))
            Trellis::RaiseIndexOutOfRange();
        return icons->Data()[k];
    }
    VelkoEngine::Texture* Picture(int32_t index)
    {
        // Answered before the list is looked at, so a row without effects draws even when no
        // textures are set.
        if (index < 0)
            return nullptr;
        if (textures == nullptr)
            throw Trellis::NullReferenceException();
        if (index >= int32_t(textures->Length()))
            Trellis::RaiseIndexOutOfRange();
        return textures->Data()[index];
    }

    // A new array as long as the row, which keeps Draw's unchecked writes by place within bounds.
    static FloatArray* Zeros()
    {
        return static_cast<FloatArray*>(Trellis::NewArray(Trellis::TypeOf<float>::Class(), kBuffPlaces));
    }

    // Begins from an empty row whatever the scene had set: new arrays, a new model, and icons
    // switched off with their pictures removed.
    void Start()
    {
        counter = Zeros();
        flashCounts = Zeros();
        row = BuffRow();
        for (int32_t k = 0; k < kBuffPlaces; ++k)
        {
            Show(Icon(k), false);
            if (GUITexture* icon = Icon(k); Alive(icon))
                icon->set_texture(nullptr);
        }
    }

    // The row on screen as the model has it.
    void Draw()
    {
        for (int32_t k = 0; k < kBuffPlaces; ++k)
        {
            const size_t i = size_t(k);
            GUITexture* icon = Icon(k);
            // Skips the whole place, so its entries in counter and flashCounts are not refreshed
            // either.
            if (!Alive(icon))
                continue;
            // The picture is compared first and set only on a change, as is the enabled state
            // below, because this runs every frame.
            VelkoEngine::Texture* picture = Picture(row.picture[i]);
            if (icon->texture() != picture)
                icon->set_texture(picture);
            // An empty place shows nothing, enabled or not.
            const bool shown = row.shown[i] && picture != nullptr;
            if (icon->enabled() != shown)
                icon->set_enabled(shown);
            // Both arrays are null by default until Start makes them, so a draw before that must
            // pass over them.
            if (counter != nullptr)
                counter->Data()[i] = row.counter[i];
            if (flashCounts != nullptr)
                flashCounts->Data()[i] = row.flashCounts[i];
        }
    }

    // Places count from 0, so a result of 2 means the effect took the third place. That is the
    // same condition setBuff tests with its k.
    void addBuff(int32_t id)
    {
        const int32_t place = row.Add(id);
        if (place == 2)
            setAchieve();
        Draw();
    }

    // The start of place k by name; the third place completes an achievement.
    template <int32_t k>
    void setBuff(float delay)
    {
        row.StartPlace(k, delay);
        if (k == 2)
            setAchieve();
        Draw();
    }

    void Update()
    {
        // flashSpeed is handed over on each frame, so a changed value takes effect at the next
        // step. The draw follows the step to show this frame's times rather than the last one's.
        row.Step(VelkoEngine::Time::deltaTime(), flashSpeed);
        Draw();
    }

    void updateBuffs(int32_t point)
    {
        // The number comes in by message, so one outside the row is ignored instead of reaching
        // the model. With eight places, 0 to 7 are accepted and 8 is dropped.
        if (point < 0 || point >= kBuffPlaces)
            return;
        row.Remove(point);
        Draw();
    }

    void setAchieve()
    {
        // The saved key makes this a one-time award: adding a third effect again returns here
        // without another message.
        if (PlayerPrefs::GetInt(Text("jackOfAllTrades")) != 0)
            return;
        if (GameObject* manager = Find("achievementManager"); Alive(manager))
            manager->SendMessage(Text("completedAchievement"), Text("jackOfAllTrades"), VelkoEngine::SendMessageOptions::RequireReceiver);
        PlayerPrefs::SetInt(Text("jackOfAllTrades"), 1);
    }
};

// Other objects reach the methods through these strings, so renaming one breaks its senders
// without a compile error.
const GameScript<buffManager> s_BuffManager("buffManager", [](auto& c) {
    c.Field("icons", &buffManager::icons);
    c.Field("textures", &buffManager::textures);
    c.Field("counter", &buffManager::counter);
    c.Field("flashCounts", &buffManager::flashCounts);
    c.Field("flashSpeed", &buffManager::flashSpeed);
    c.template Method<&buffManager::addBuff>("addBuff");
    c.template Method<&buffManager::updateBuffs>("updateBuffs");
    c.template Method<&buffManager::setAchieve>("setAchieve");
    // The names count from one and the places from zero: "setBuffThree" starts place 2, the one
    // that earns the achievement.
    c.template Method<&buffManager::setBuff<0>>("setBuffOne");
    c.template Method<&buffManager::setBuff<1>>("setBuffTwo");
    c.template Method<&buffManager::setBuff<2>>("setBuffThree");
    c.template Method<&buffManager::setBuff<3>>("setBuffFour");
    c.template Method<&buffManager::setBuff<4>>("setBuffFive");
    c.template Method<&buffManager::setBuff<5>>("setBuffSix");
    c.template Method<&buffManager::setBuff<6>>("setBuffSeven");
    c.template Method<&buffManager::setBuff<7>>("setBuffEight");
});
} // namespace buffManagerFile
