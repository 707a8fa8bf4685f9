// The game-over screen: the host reckons the shared score and sends every
// line to all peers, buffered for those that arrive later.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/multiplayer/MultiplayerRules.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Text/Text.h"

namespace mpGameoverFile
{
using namespace WorldScripts;
using MultiplayerScripts::CallAllBuffered;
using MultiplayerScripts::LeavePressed;

// The server adds up the values saved in the multiplayer slot, scores them and sends five numbers
// as buffered calls. Each receiving peer turns a number into its line of text through Show, which
// first checks that the host made the call. Only numbers travel, so the wording is made on each
// screen. Separately, every peer runs its own counter in Update and goes back to the main menu by
// itself.
struct mpGameover : VelkoEngine::TrellisBehaviour
{
    using Info = VelkoEngine::NetworkMessageInfo;

    // No method here assigns the text objects. One that is left null only loses its own line,
    // since Show tests it before writing.
    VelkoEngine::GUIText* traveled = nullptr;
    VelkoEngine::GUIText* powers = nullptr;
    VelkoEngine::GUIText* skills = nullptr;
    VelkoEngine::GUIText* enemies = nullptr;
    VelkoEngine::GUIText* score = nullptr;
    // Start fills these on the server alone. The update methods write text and do not store the
    // number, so on other peers the fields keep their first values.
    float traveledFloat = 0.0f;
    int32_t powersInt = 0;
    int32_t skillsInt = 0;
    int32_t enemiesInt = 0;
    float totalScore = 0.0f;
    float counter = 0.0f;

    void Start()
    {
        // Other peers stop here and get their lines from the host's calls. Without this each peer
        // would send totals from its own saved values.
        if (!VelkoEngine::Network::isServer())
            return;
        // Reads a whole number under the name's key for the multiplayer slot, so the scores of
        // other slots stay out of the sum.
        auto key = [](const char* name) { return PlayerPrefs::GetInt(Text(SlotKey(name, kMultiplayerSlot))); };
        traveledFloat = PlayerPrefs::GetFloat(Text("playerDistance"));
        // The boxed type has to match the parameter of the method named: a float for
        // updateTraveled and updateScore, an int32_t for the other three.
        CallAllBuffered(this, "updateTraveled", Boxed(traveledFloat));
        // Both ranks go out as one number: dark 2 and light 3 are sent as 5.
        powersInt = key("darkPowerRank") + key("lightPowerRank");
        CallAllBuffered(this, "updatePowers", Boxed(powersInt));
        // Four skill values are summed in the same way: 1, 0, 2 and 1 give 4.
        skillsInt = key("dashPower") + key("jumpPower") + key("razorPower") + key("antlerPower");
        CallAllBuffered(this, "updateSkills", Boxed(skillsInt));
        enemiesInt = key("enemyCount");
        CallAllBuffered(this, "updateEnemies", Boxed(enemiesInt));
        // Scores the very values sent above, so the total agrees with the lines on screen. The
        // separate parts are only printed here; of the result, just the total is sent.
        const GameOverScore parts = ScoreGameOver(traveledFloat, powersInt, skillsInt, enemiesInt);
        Print("travel score: " + std::to_string(parts.travel));
        Print("power score: " + std::to_string(parts.powers));
        Print("skill score: " + std::to_string(parts.skills));
        Print("enemy score: " + std::to_string(parts.enemies));
        totalScore = parts.total;
        CallAllBuffered(this, "updateScore", Boxed(totalScore));
    }

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        // The time is tested first, so a press in the first three seconds is ignored; at exactly
        // 3.0 the screen still waits. Loading the menu also matters to multiplayerConnection,
        // which leaves the session when a level outside its own set loads.
        if (counter > 3.0f && LeavePressed())
            VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }

    // The shared score is the host's word.
    void updateTraveled(float v, Info info) { Show(traveled, TraveledLine(v), info, "updateTraveled"); }
    void updatePowers(int32_t n, Info info) { Show(powers, PowersLine(n), info, "updatePowers"); }
    void updateSkills(int32_t n, Info info) { Show(skills, SkillsLine(n), info, "updateSkills"); }
    void updateEnemies(int32_t n, Info info) { Show(enemies, EnemiesLine(n), info, "updateEnemies"); }
    void updateScore(float x, Info info) { Show(score, ScoreLine(x), info, "updateScore"); }

private:
    // The host check comes before the test for a text object, so it is made even when the line is
    // missing. The call's name is handed to that check and should stay the same as the method's.
    static void Show(Ref<VelkoEngine::GUIText> line, const std::string& text, const Info& info, const char* call)
    {
        if (CalledByHost(info, call) && line)
            line->set_text(Text(text));
    }
};

const GameScript<mpGameover> s_MpGameover("mpGameover",
                                          [](auto& c)
                                          {
                                              c.Field("traveled", &mpGameover::traveled);
                                              c.Field("powers", &mpGameover::powers);
                                              c.Field("skills", &mpGameover::skills);
                                              c.Field("enemies", &mpGameover::enemies);
                                              c.Field("score", &mpGameover::score);
                                              c.Field("traveledFloat", &mpGameover::traveledFloat);
                                              c.Field("powersInt", &mpGameover::powersInt);
                                              c.Field("skillsInt", &mpGameover::skillsInt);
                                              c.Field("enemiesInt", &mpGameover::enemiesInt);
                                              c.Field("totalScore", &mpGameover::totalScore);
                                              c.Field("counter", &mpGameover::counter);
                                              // These five are called over the network by name, so
                                              // each string must match the one Start passes to
                                              // CallAllBuffered.
                                              c.template Method<&mpGameover::updateTraveled>("updateTraveled").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updatePowers>("updatePowers").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updateSkills>("updateSkills").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updateEnemies>("updateEnemies").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updateScore>("updateScore").template Attribute<VelkoEngine::RPC>();
                                          });
} // namespace mpGameoverFile
