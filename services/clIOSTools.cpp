/*
 * Holds bodies that discard their arguments and have no effect; the void casts mark the parameters
 * as deliberately unused, which keeps compilers from warning about them.
 */
#include "services/clIOSTools.h"

std::string clIOSTools::mGetGameCenterID(const std::string& aID) {
    (void)aID;
    // Empty whatever ID is passed, so a caller cannot tell two IDs apart by the result.
    return {};
}

void clIOSTools::mAddNotification(const std::string& aTitle, const std::string& aBody,
                                  const std::string& aCancelLabel, const std::string& aFirstLabel,
                                  const std::string& aSecondLabel) {
    (void)aTitle;
    (void)aBody;
    (void)aCancelLabel;
    (void)aFirstLabel;
    (void)aSecondLabel;
}

void clIOSTools::mShareMedia(const std::string& text, const std::string& theUrl) {
    (void)text;
    (void)theUrl;
}

void clIOSTools::mShareMedia(const std::string& text, const std::string& theUrl,
                             const engine::Texture& texture) {
    (void)text;
    (void)theUrl;
    (void)texture;
}

void clIOSTools::Impact(ImpactFeedback feedback) {
    (void)feedback;
}
