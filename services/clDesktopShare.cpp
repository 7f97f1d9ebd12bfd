/*
 * Saves a shared picture into a subfolder of the user's pictures folder and tells the player the
 * outcome in a popup, and decides which addresses may go to the browser. Delivery runs in one
 * pass: read the picture, make the folder, write the copy, then report; a failure at any step ends
 * in the same log line and popup.
 */
#include "services/clDesktopShare.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"
#include "profile/clLocStrings.h"

namespace {

// Folders of the path wrap at this many characters a line in the popup.
constexpr std::int32_t cPOPUP_LINE = 26;

// Null while there is no menu manager or it has no popup manager; tell() then shows nothing, and
// the caller's log line is the only report.
clPopupManager* popups() {
    clMenuManager* menu = clMenuManager::GetInstance();
    return menu ? menu->pPopupManager.get() : nullptr;
}

void tell(const std::string& aCaption, const std::string& aMessage) {
    if (clPopupManager* p = popups())
        p->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, aCaption, aMessage,
                          clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK), "", true);
}

// The path cut into lines at its folder separators, so a long one still fits the popup.
std::string wrapPath(const std::string& aPath) {
    std::string out, line;
    std::size_t start = 0;
    while (start < aPath.size()) {
        std::size_t next = aPath.find('/', start + 1);
        if (next == std::string::npos) next = aPath.size();
        const std::string part = aPath.substr(start, next - start);
        // "~/Pictures/Gyrolla/ball.png" breaks before "/ball.png", since 18 + 9 exceeds 26. A
        // single part longer than the limit stays whole on its own line.
        if (!line.empty() && line.size() + part.size() > static_cast<std::size_t>(cPOPUP_LINE)) {
            out += line + "\n";
            line.clear();
        }
        line += part;
        start = next;
    }
    return out + line;
}

} // namespace

bool clDesktopShare::mDeliver(engine::Platform& aPlatform, const std::filesystem::path& aPicture,
                              std::filesystem::path* aWhere) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    const std::filesystem::path pictures = aPlatform.picturesFolder();
    std::filesystem::path target;
    bool ok = false;
    if (pictures.empty()) {
        error = "no pictures folder (HOME is not set)";
    } else if (engine::Platform::readFile(aPicture, bytes, error)) {
        const std::filesystem::path folder = pictures / cFOLDER;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        target = folder / aPicture.filename();
        if (ec)
            error = "cannot make " + folder.string() + ": " + ec.message();
        else
            ok = engine::Platform::writeFile(target, bytes, error);
    }
    if (!ok) {
        engine::logError("clDesktopShare::mDeliver -> Exception: " + error);
        tell(clLocStrings::mText(clLocStrings::cLST_POPUP_TITLE_OOPS),
             clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER));
        return false;
    }
    engine::log("clDesktopShare: picture saved to " + target.string());
    // The home folder as the desktop writes it, so that the path fits the card.
    std::string shown = target.string();
    const char* home = std::getenv("HOME");
    const std::string homeDir = home ? home : "";
    // The added slash keeps a home of "/home/a" from matching "/home/ab/x.png".
    if (!homeDir.empty() && shown.rfind(homeDir + "/", 0) == 0)
        shown = "~" + shown.substr(homeDir.size());
    tell("saved!", "your picture is in\n" + wrapPath(shown));
    if (aWhere) *aWhere = target;
    return true;
}

bool clDesktopShare::mIsWebAddress(const std::string& aUrl) {
    std::string lower(aUrl.size(), '\0');
    std::transform(aUrl.begin(), aUrl.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    // A host must follow, and no blank or control character anywhere: the opener hands the
    // address on to other programs whole.
    if (rest >= aUrl.size() || aUrl[rest] == '/' || aUrl[rest] == '?' || aUrl[rest] == '#')
        return false;
    // Unsigned, so that the bytes of non-ASCII characters count as 0x80 and up, not as negative
    // values that the test would refuse.
    for (unsigned char c : aUrl)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
