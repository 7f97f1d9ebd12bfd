/*
 * Downloads web addresses with libcurl, several at once, driven from the caller's loop. start
 * checks the address, sets up a transfer and returns a Download straight away; failures show in
 * its state, not as a null pointer. Data moves only while poll is called: curl then hands blocks
 * to collect, which fills memory or a .part file, and poll finishes ended transfers and updates
 * the rest. The downloader owns each Transfer, while its Download is shared with the caller.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include <unistd.h>

#include "engine/platform/Platform.h"

namespace engine {

bool isWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

namespace {

// One transfer's sink: memory, or a temporary file that becomes `saveTo` when whole. The
// callback fills it; the frame's poll hands the outcome to the Download.
struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<Download> download;
    DownloadOptions options;
    std::vector<std::uint8_t> bytes;
    std::uint64_t received = 0;
    std::filesystem::path partPath;
    std::FILE* file = nullptr;
    // curl reports just a write error when collect refuses data, so these two flags keep the
    // reason for poll.
    bool tooLarge = false;
    bool writeFailed = false;
    std::string error;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::uint64_t total = t->received + n;
    // maxBytes 0 means no limit. The running total also covers servers that announce no size: with
    // a limit of 100 and 90 received, a block of 20 makes 110 and is refused whole.
    if (t->options.maxBytes && total > t->options.maxBytes) {
        t->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->bytes.insert(t->bytes.end(), data, data + n);
    }
    t->received = total;
    return n;
}

// Also works when the file is already closed or the data went to memory. Nulling file prevents a
// second fclose, and the error_code form of remove reports failure without throwing.
void discardPart(Transfer& t) {
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.partPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(t.partPath, ec);
    }
}

// Flushes and closes the temporary file and moves it over the target; false with `error` set.
bool commitPart(Transfer& t, std::string& error) {
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete content.
    const bool flushed = std::fflush(t.file) == 0 && ::fsync(::fileno(t.file)) == 0;
    const bool closed = std::fclose(t.file) == 0;
    // fclose ends the stream even when it fails, so the pointer is dropped before discardPart
    // could close it again.
    t.file = nullptr;
    if (!flushed || !closed) {
        error = "cannot write " + t.partPath.string();
        discardPart(t);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(t.partPath, t.options.saveTo, ec);
    if (ec) {
        error = "cannot replace " + t.options.saveTo.string() + ": " + ec.message();
        discardPart(t);
        return false;
    }
    return true;
}

} // namespace

struct CurlDownloader::Impl {
    CURLM* multi = nullptr;
    // Held by pointer so that a Transfer keeps its address when the vector changes; curl passes
    // that address to collect.
    std::vector<std::unique_ptr<Transfer>> transfers;
};

void CurlDownloader::fail(Download& d, std::string error) {
    d.state_ = Download::State::Failed;
    d.error_ = std::move(error);
}

CurlDownloader::CurlDownloader() : impl_(std::make_unique<Impl>()) {
    // The static runs curl's global setup once per process, however many downloaders are made.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    impl_->multi = curl_multi_init();
}

CurlDownloader::~CurlDownloader() {
    for (auto& t : impl_->transfers) {
        // Each easy handle leaves the multi handle before it is cleaned up, and its file closes
        // after that, when collect can no longer be called for it.
        curl_multi_remove_handle(impl_->multi, t->easy);
        curl_easy_cleanup(t->easy);
        discardPart(*t);
    }
    curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<Download> CurlDownloader::start(const std::string& url,
                                                const DownloadOptions& options) {
    auto d = std::make_shared<Download>();
    d->url_ = url;
    // Only web addresses: a downloaded list must not be able to point us at local files or at
    // any other protocol curl speaks. curl is told the same below, for redirects too.
    if (!isWebAddress(url)) {
        fail(*d, "not an http or https address: " + url);
        return d;
    }
    auto t = std::make_unique<Transfer>();
    t->download = d;
    t->options = options;
    if (!options.saveTo.empty()) {
        t->partPath = options.saveTo;
        // Kept beside the target so that the later rename stays within one directory: a.bin is
        // written as a.bin.part.
        t->partPath += ".part";
        t->file = std::fopen(t->partPath.c_str(), "wb");
        if (!t->file) {
            fail(*d, "cannot write " + t->partPath.string());
            return d;
        }
    }
    CURL* easy = curl_easy_init();
    if (!easy || !impl_->multi) {
        fail(*d, "cannot start a download");
        if (easy) curl_easy_cleanup(easy);
        discardPart(*t);
        return d;
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    // Makes HTTP answers of 400 and above fail, so an error page is not kept as the download.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A server that announces more than the limit is refused before a byte is kept.
    if (options.maxBytes)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(options.maxBytes));
    curl_multi_add_handle(impl_->multi, easy);
    impl_->transfers.push_back(std::move(t));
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
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == impl_->transfers.end()) continue;
        Transfer& t = **it;
        Download& d = *t.download;
        // Copied now, because msg is no longer valid once the handle is removed.
        const CURLcode result = msg->data.result;
        if (result == CURLE_OK) {
            std::string error;
            // A file transfer counts as done only after the rename worked. bytes_ then stays
            // empty, as collect filled the file instead.
            if (t.file && !commitPart(t, error)) {
                fail(d, error);
            } else {
                d.state_ = Download::State::Done;
                d.progress_ = 1;
                d.bytes_ = std::move(t.bytes);
            }
        } else {
            discardPart(t);
            if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
                fail(d,
                     "larger than the limit of " + std::to_string(t.options.maxBytes) + " bytes");
            else if (t.writeFailed)
                fail(d, "cannot write " + t.partPath.string());
            else if (result == CURLE_HTTP_RETURNED_ERROR) {
                long code = 0;
                curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
                fail(d, "the server answered " + std::to_string(code));
            } else
                fail(d, curl_easy_strerror(result));
        }
        // t dies with the erase below, and d may too if the caller has let go of it, so both are
        // used before that.
        d.received_ = t.received;
        curl_multi_remove_handle(impl_->multi, t.easy);
        curl_easy_cleanup(t.easy);
        impl_->transfers.erase(it);
    }
    for (auto& t : impl_->transfers) {
        curl_off_t now = 0, total = 0;
        curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        // curl gives -1 for total when the size is unknown, and progress then stays 0. Otherwise
        // 250 of 1000 bytes gives 0.25.
        t->download->progress_ =
            total > 0 ? static_cast<float>(now) / static_cast<float>(total) : 0;
        t->download->received_ = t->received;
    }
}

} // namespace engine
