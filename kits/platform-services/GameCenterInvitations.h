/*
 * Declares the receiver of game invitations, whose static events let other code subscribe without
 * holding an instance.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/GameCenterRecords.h"
#include "kits/platform-services/PAV_Singleton.h"

// Invitations the game service delivers without a request.
struct GameCenterInvitations : PAV_Singleton<GameCenterInvitations>
{
    static PAV_Event<const std::shared_ptr<GK_Player>&, GK_InviteRecipientResponse> ActionInviteeResponse;
    static PAV_Event<GK_MatchType, const std::shared_ptr<GK_Invite>&> ActionPlayerAcceptedInvitation;
    static PAV_Event<GK_MatchType, const std::vector<std::string>&, const std::vector<std::shared_ptr<GK_Player>>&>
        ActionPlayerRequestedMatchWithRecipients;

    void Awake();
    // Has no work of its own, yet is registered as a callable method.
    void Init() {}

    // These five bodies come from a macro in the source file and lead to HandleAnswer.
    void OnInviteeResponse(Trellis::ScriptString* data);
    void OnPlayerAcceptedInvitation_RTM(Trellis::ScriptString* data);
    void OnPlayerAcceptedInvitation_TBM(Trellis::ScriptString* data);
    void OnPlayerRequestedMatchWithRecipients_RTM(Trellis::ScriptString* data);
    void OnPlayerRequestedMatchWithRecipients_TBM(Trellis::ScriptString* data);

    // Static, so an answer can be handled without a component.
    static void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();
};
