// Downloads in the browser: the page's own fetch, through Emscripten's fetch API. The browser runs
// the transfer beside the frame loop and calls back between frames, so poll() has nothing to do;
// the download's state is final once a callback has set it.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/Platform.h"

namespace engine {

class FetchDownloader : public Downloader {
public:
    FetchDownloader() = default;
    ~FetchDownloader() override;
    FetchDownloader(const FetchDownloader&) = delete;
    FetchDownloader& operator=(const FetchDownloader&) = delete;

    std::shared_ptr<Download> start(const std::string& url,
                                    const DownloadOptions& options) override;
    void poll() override {}

    unsigned long timeoutMs = 30000;

private:
    struct Transfer {
        FetchDownloader* owner;
        std::shared_ptr<Download> download;
        DownloadOptions options;
        emscripten_fetch_t* fetch = nullptr;
    };

    static void succeeded(emscripten_fetch_t* fetch);
    static void failed(emscripten_fetch_t* fetch);
    static void progressed(emscripten_fetch_t* fetch);
    void finish(Transfer* transfer);

    std::vector<Transfer*> transfers_;
};

FetchDownloader::~FetchDownloader() {
    // Closing a running fetch aborts it; no callback comes after.
    for (Transfer* t : transfers_) {
        if (t->fetch) emscripten_fetch_close(t->fetch);
        delete t;
    }
}

std::shared_ptr<Download> FetchDownloader::start(const std::string& url,
                                                 const DownloadOptions& options) {
    auto d = std::make_shared<Download>();
    d->url_ = url;
    // Only web addresses: a downloaded list must not be able to point us anywhere else.
    if (!isWebAddress(url)) {
        d->state_ = Download::State::Failed;
        d->error_ = "not a web address: " + url;
        return d;
    }
    auto* t = new Transfer{this, d, options};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = timeoutMs;
    attr.userData = t;
    attr.onsuccess = &FetchDownloader::succeeded;
    attr.onerror = &FetchDownloader::failed;
    attr.onprogress = &FetchDownloader::progressed;
    transfers_.push_back(t);
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
        d->state_ = Download::State::Failed;
        d->error_ = "cannot start a download";
        finish(t);
    }
    return d;
}

void FetchDownloader::succeeded(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    Download& d = *t->download;
    const auto* data = reinterpret_cast<const std::uint8_t*>(fetch->data);
    const DownloadOptions& o = t->options;
    if (o.maxBytes > 0 && fetch->numBytes > o.maxBytes) {
        d.state_ = Download::State::Failed;
        d.error_ = "larger than " + std::to_string(o.maxBytes) + " bytes";
        t->owner->finish(t);
        return;
    }
    d.received_ = fetch->numBytes;
    d.bytes_.assign(data, data + fetch->numBytes);
    if (!o.saveTo.empty()) {
        // Written whole or not at all, as the desktop's downloads are.
        std::string error;
        if (!Platform::writeFile(o.saveTo, d.bytes_, error)) {
            d.state_ = Download::State::Failed;
            d.error_ = error;
            d.bytes_.clear();
            t->owner->finish(t);
            return;
        }
        d.bytes_.clear();
    }
    d.progress_ = 1;
    d.state_ = Download::State::Done;
    t->owner->finish(t);
}

void FetchDownloader::failed(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    Download& d = *t->download;
    d.state_ = Download::State::Failed;
    // Status 0: the browser refused or lost the connection (offline, blocked, timed out).
    d.error_ = fetch->status == 0 ? "the browser could not reach the address"
                                  : "HTTP status " + std::to_string(fetch->status);
    t->owner->finish(t);
}

void FetchDownloader::progressed(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    t->download->received_ = fetch->dataOffset + fetch->numBytes;
    if (fetch->totalBytes > 0)
        t->download->progress_ =
            static_cast<float>(fetch->dataOffset + fetch->numBytes) / fetch->totalBytes;
}

void FetchDownloader::finish(Transfer* t) {
    if (t->fetch) emscripten_fetch_close(t->fetch);
    transfers_.erase(std::remove(transfers_.begin(), transfers_.end(), t), transfers_.end());
    delete t;
}

std::unique_ptr<Downloader> makeDefaultDownloader() {
    return std::make_unique<FetchDownloader>();
}

} // namespace engine
