/*
 * Turns invitation messages from the game service into typed events. Each message method is a thin
 * wrapper that passes its own name and text to HandleAnswer, which parses the text and raises one
 * of three static events. Players are looked up among those GameCenterManager has already loaded,
 * so a subscriber can receive a null player.
 */
#include "kits/platform-services/GameCenterInvitations.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"

PAV_Event<const std::shared_ptr<GK_Player>&, GK_InviteRecipientResponse> GameCenterInvitations::ActionInviteeResponse;
PAV_Event<GK_MatchType, const std::shared_ptr<GK_Invite>&> GameCenterInvitations::ActionPlayerAcceptedInvitation;
PAV_Event<GK_MatchType, const std::vector<std::string>&, const std::vector<std::shared_ptr<GK_Player>>&>
    GameCenterInvitations::ActionPlayerRequestedMatchWithRecipients;

void GameCenterInvitations::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

// Chooses the branch by method name. A name that matches no branch is logged and otherwise
// ignored.
void GameCenterInvitations::HandleAnswer(const std::string& method, const std::string& payload)
{
    Pavrel::AlwaysLog(method);
    if (method == "OnInviteeResponse")
    {
        const std::vector<std::string> fields = Pavrel::Split(payload, "|");
        int32_t response = 0;
        // The size test comes first, as fields[1] is read right after it. "G1|2" gives the id G1
        // and response 2, while "G1" alone is skipped.
        if (fields.size() < 2 || !Pavrel::ParseInt32(fields[1], response))
            return Pavrel::PluginLog("GameCenterInvitations: the answer OnInviteeResponse is malformed and was skipped");
        ActionInviteeResponse.Invoke(GameCenterManager::GetPlayerById(fields[0]), GK_InviteRecipientResponse(response));
    }
    else if (method == "OnPlayerAcceptedInvitation_RTM" || method == "OnPlayerAcceptedInvitation_TBM")
        ActionPlayerAcceptedInvitation.Invoke(method.ends_with("_RTM") ? GK_MatchType::RealTime : GK_MatchType::TurnBased,
                                              std::make_shared<GK_Invite>(payload));
    else if (method == "OnPlayerRequestedMatchWithRecipients_RTM" || method == "OnPlayerRequestedMatchWithRecipients_TBM")
    {
        // Ids and players stay parallel: entry i of both lists is the same recipient, and an id
        // that is not loaded keeps its place as a null player.
        const std::vector<std::string> ids = Pavrel::ParseArray(payload);
        std::vector<std::shared_ptr<GK_Player>> players;
        for (const std::string& id : ids)
            players.push_back(GameCenterManager::GetPlayerById(id));
        // The suffix alone decides the match type, so both method names can share a branch.
        ActionPlayerRequestedMatchWithRecipients.Invoke(method.ends_with("_RTM") ? GK_MatchType::RealTime : GK_MatchType::TurnBased, ids,
                                                        players);
    }
}

// #name passes the method's own spelling as text, so a renamed method also needs its string in
// HandleAnswer changed.
#define VELKO_INVITATIONS_ANSWER(name)                                                                                                     \
    void GameCenterInvitations::name(Trellis::ScriptString* payload)                                                                       \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(payload));                                                                                  \
    }
VELKO_INVITATIONS_ANSWER(OnInviteeResponse)
VELKO_INVITATIONS_ANSWER(OnPlayerAcceptedInvitation_RTM)
VELKO_INVITATIONS_ANSWER(OnPlayerAcceptedInvitation_TBM)
VELKO_INVITATIONS_ANSWER(OnPlayerRequestedMatchWithRecipients_RTM)
VELKO_INVITATIONS_ANSWER(OnPlayerRequestedMatchWithRecipients_TBM)
#undef VELKO_INVITATIONS_ANSWER

void GameCenterInvitations::ResetForTests()
{
    // The events are static and would otherwise carry their subscribers from one test into the
    // next.
    ResetSingletonForTests();
    ActionInviteeResponse.Clear();
    ActionPlayerAcceptedInvitation.Clear();
    ActionPlayerRequestedMatchWithRecipients.Clear();
}

namespace
{
const ScriptBehaviourRegistration<GameCenterInvitations> s_GameCenterInvitationsScript(
    "KitScripts.dll", "", "GameCenterInvitations",
    [](auto& c)
    {
        // Adds the messages of the singleton base, which this registration must include besides
        // its own.
        GameCenterInvitations::AddSingletonMessages(c);
        c.template Method<&GameCenterInvitations::Init>("Init");
        c.template Method<&GameCenterInvitations::OnInviteeResponse>("OnInviteeResponse");
        c.template Method<&GameCenterInvitations::OnPlayerAcceptedInvitation_RTM>("OnPlayerAcceptedInvitation_RTM");
        c.template Method<&GameCenterInvitations::OnPlayerAcceptedInvitation_TBM>("OnPlayerAcceptedInvitation_TBM");
        c.template Method<&GameCenterInvitations::OnPlayerRequestedMatchWithRecipients_RTM>("OnPlayerRequestedMatchWithRecipients_RTM");
        c.template Method<&GameCenterInvitations::OnPlayerRequestedMatchWithRecipients_TBM>("OnPlayerRequestedMatchWithRecipients_TBM");
    });
} // namespace
