#pragma once

#include <string>

// System alerts as plain calls: the answer goes to a pop-up component of
// the addressed name, when one exists.
struct PavrelPopUpManager
{
    static void showDialog(const std::string& title, const std::string& message);
    static void showDialog(const std::string& title, const std::string& message, const std::string& yes, const std::string& no);
    static void showMessage(const std::string& title, const std::string& message);
    static void showMessage(const std::string& title, const std::string& message, const std::string& ok);
    static void showRateUsPopUp(const std::string& title, const std::string& message, const std::string& rate, const std::string& remind,
                                const std::string& declined);
    static void dismissCurrentAlert();
};
