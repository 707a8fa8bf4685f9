#pragma once

#include <cstdint>

// The native entry points of real-time matches. The local kit finds the
// match through the matchmaker the settings name and sends a match's bytes
// through it; answers go to "GameCenter_RTM" (and players' information to
// "GameCenterManager" first). Main thread only; PumpRealTimeMatch
// (ServicesKit.h) turns what arrives into answers.
extern "C"
{
    void _PAV_RTM_FindMatch(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations);
    void _PAV_RTM_FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations);
    void _PAV_RTM_SetPlayerGroup(int32_t group);
    void _PAV_RTM_SetPlayerAttributes(int32_t attributes);
    void PAV_RTM_StartMatchWithInviteID(const char* inviteId, bool useNativeUI);
    void PAV_RTM_CancelPendingInviteToPlayerWithId(const char* playerId);
    void PAV_RTM_CancelMatchSeartch();
    void PAV_RTM_FinishMatchmaking();
    void PAV_RTM_QueryActivity();
    void PAV_RTM_QueryPlayerGroupActivity(int32_t group);
    void PAV_RTM_StartBrowsingForNearbyPlayers();
    void PAV_RTM_StopBrowsingForNearbyPlayers();
    void PAV_RTM_Rematch();
    void PAV_RTM_Disconnect();
    void PAV_RTM_SendData(const char* data, const char* playersIds, int32_t dataMode);
    void PAV_RTM_SendDataToAll(const char* data, int32_t dataMode);
}
