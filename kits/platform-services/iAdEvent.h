/*
 * Supplies fixed names for ad events, five for banners and four for interstitials, on a script
 * component that has no behaviour of its own. The names are compile-time constants of the class,
 * so callers can read them without an instance.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// The event names, for callers.
struct iAdEvent : VelkoEngine::TrellisBehaviour
{
    static constexpr const char* FAIL_TO_RECEIVE_AD = "fail_to_receive_ad";
    static constexpr const char* AD_LOADED = "ad_loaded";
    static constexpr const char* AD_VIEW_LOADED = "ad_view_loaded";
    static constexpr const char* AD_VIEW_ACTION_BEGIN = "ad_view_action_begin";
    static constexpr const char* AD_VIEW_ACTION_FINISHED = "ad_view_action_finished";
    static constexpr const char* INTERSTITIAL_DID_FAIL_WITH_ERROR = "interstitial_did_fail_with_error";
    static constexpr const char* INTERSTITIAL_AD_WILL_LOAD = "interstitial_ad_will_load";
    static constexpr const char* INTERSTITIAL_AD_DID_LOAD = "interstitial_ad_did_load";
    static constexpr const char* INTERSTITIAL_AD_ACTION_DID_FINISH = "interstitial_ad_action_did_finish";
};
