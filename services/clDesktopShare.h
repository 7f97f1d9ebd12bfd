#pragma once
// What sharing a picture means on a desktop: there is no share sheet, so the picture goes into
// the user's pictures folder, in a "Gyrolla" folder, under the name it was written with, and a
// popup tells the player where it is. Both the desktop build and the desktop's stand-in for the
// phone plugin share this way.
#include <filesystem>
#include <string>

namespace engine {
class Platform;
}

class clDesktopShare {
public:
    static constexpr const char* cFOLDER = "Gyrolla";

    // Copies the picture into the pictures folder and shows the popup; false (with an error line
    // and an oops popup) when the picture cannot be read or the copy cannot be written.
    // aWhere receives the copy's path.
    static bool mDeliver(engine::Platform& aPlatform, const std::filesystem::path& aPicture,
                         std::filesystem::path* aWhere = nullptr);
    // Whether an address may be opened in the browser: http or https with a host, and nothing
    // that a shell or the desktop's opener would read as more than one address.
    static bool mIsWebAddress(const std::string& aUrl);
};
