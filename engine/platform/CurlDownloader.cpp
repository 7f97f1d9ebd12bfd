#include <curl/curl.h>

#include <algorithm>

#include "engine/platform/Platform.h"

namespace engine {

struct CurlDownloader::Impl {
    CURLM* multi = nullptr;
    struct Transfer {
        CURL* easy;
        std::shared_ptr<Download> download;
    };
    std::vector<Transfer> transfers;
};

namespace {
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(user);
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}
} // namespace

CurlDownloader::CurlDownloader() : impl_(std::make_unique<Impl>()) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    impl_->multi = curl_multi_init();
}

CurlDownloader::~CurlDownloader() {
    for (auto& t : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, t.easy);
        curl_easy_cleanup(t.easy);
    }
    curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<Download> CurlDownloader::start(const std::string& url) {
    auto d = std::make_shared<Download>();
    d->url_ = url;
    CURL* easy = curl_easy_init();
    if (!easy || !impl_->multi) {
        d->state_ = Download::State::Failed;
        d->error_ = "cannot start a download";
        if (easy) curl_easy_cleanup(easy);
        return d;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &d->bytes_);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Only web addresses: a downloaded list must not be able to point us at local files.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(impl_->multi, easy);
    impl_->transfers.push_back({easy, d});
    return d;
}

void CurlDownloader::poll() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(impl_->transfers.begin(), impl_->transfers.end(),
                               [&](const Impl::Transfer& t) { return t.easy == msg->easy_handle; });
        if (it == impl_->transfers.end()) continue;
        Download& d = *it->download;
        if (msg->data.result == CURLE_OK) {
            d.state_ = Download::State::Done;
            d.progress_ = 1;
        } else {
            d.state_ = Download::State::Failed;
            d.error_ = curl_easy_strerror(msg->data.result);
        }
        curl_multi_remove_handle(impl_->multi, it->easy);
        curl_easy_cleanup(it->easy);
        impl_->transfers.erase(it);
    }
    for (auto& t : impl_->transfers) {
        curl_off_t now = 0, total = 0;
        curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        t.download->progress_ = total > 0 ? static_cast<float>(now) / static_cast<float>(total) : 0;
    }
}

std::unique_ptr<Downloader> makeDefaultDownloader() {
    return std::make_unique<CurlDownloader>();
}

} // namespace engine
