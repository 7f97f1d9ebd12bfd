#pragma once
// Phone facilities that the game asks for without caring which phone it runs on.
#include <string>

class clToolsWrapper {
public:
    // Local notifications are not scheduled on any platform in this build.
    static void mAddNotification(const std::string& aTitle, const std::string& aBody,
                                 const std::string& aCancelLabel, const std::string& aFirstLabel,
                                 const std::string& aSecondLabel);
};
