#include "presentation/clWatermarkBlender.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"

clWatermarkBlender::clWatermarkBlender(int aSide)
    : pCanvas(aSide, aSide, engine::Color(0, 0, 0, 1)) {
    pCanvas.name = "share picture canvas";
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads: the blends are done in the frame.
#else
    try {
        pThread = std::thread([this] { mRun(); });
    } catch (const std::system_error& e) {
        engine::log(std::string("WARNING: clWatermarkBlender: no thread (") + e.what() +
                    "), the watermark is blended in the frame");
    }
#endif
}

clWatermarkBlender::~clWatermarkBlender() {
    if (!pThread.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(pMutex);
        pQuit = true;
    }
    pWake.notify_one();
    pThread.join();
}

void clWatermarkBlender::mStart(const engine::Texture* aWatermark) {
    stJob job;
    if (aWatermark && aWatermark->width() > 0) {
        // Decoded here, if it still waits: the thread only reads it.
        job.pMark = aWatermark->bytes().data();
        job.pMarkWidth = aWatermark->width();
        job.pMarkHeight = aWatermark->height();
    }
    pStarted = job;
    pBusy = true;
    pFinished.store(false, std::memory_order_relaxed);
    pAwaitingRows = !pRead.poll();
    if (!pAwaitingRows) mDispatch();
}

void clWatermarkBlender::mPoll() {
    if (!pAwaitingRows || !pRead.poll()) return;
    pAwaitingRows = false;
    mDispatch();
}

void clWatermarkBlender::mDispatch() {
    const stJob job = pStarted;
    if ((!job.pMark && !pRead.ready()) || !pThread.joinable()) {
        mWork(job);
        pFinished.store(true, std::memory_order_release);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(pMutex);
        pJob = job;
        pHasJob = true;
    }
    pWake.notify_one();
}

void clWatermarkBlender::mWork(const stJob& aJob) {
    // The rows first (as the frame read them), then the mark over them.
    pRead.copyInto(pCanvas, 0, 0);
    if (aJob.pMark)
        mBlend(pCanvas.mutableBytes().data(), pCanvas.width(), pCanvas.height(), aJob.pMark,
               aJob.pMarkWidth, aJob.pMarkHeight);
}

void clWatermarkBlender::mTakeInto(engine::Texture& aPicture) {
    if (!pBusy) return;
    if (pAwaitingRows) {
        pRead.wait();
        pAwaitingRows = false;
        mDispatch();
    }
    if (!pFinished.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> lock(pMutex);
        if (pHeld) {
            pHeld = false;
            pWake.notify_one();
        }
        pDone.wait(lock, [this] { return pFinished.load(std::memory_order_acquire); });
    }
    pBusy = false;
    pRead.release();
    // The same size: the canvas takes the old picture's bytes, to be read over by the next grab.
    aPicture.mutableBytes().swap(pCanvas.mutableBytes());
    aPicture.apply();
}

void clWatermarkBlender::mHold(bool aHeld) {
    {
        const std::lock_guard<std::mutex> lock(pMutex);
        pHeld = aHeld;
    }
    pWake.notify_one();
}

void clWatermarkBlender::mRun() {
    std::unique_lock<std::mutex> lock(pMutex);
    for (;;) {
        pWake.wait(lock, [this] { return pQuit || (pHasJob && !pHeld); });
        // A job still waiting at the end is dropped: nobody is left to take its picture.
        if (pQuit) return;
        const stJob job = std::exchange(pJob, stJob{});
        pHasJob = false;
        lock.unlock();
        mWork(job);
        lock.lock();
        pFinished.store(true, std::memory_order_release);
        pDone.notify_all();
    }
}

void clWatermarkBlender::mBlend(std::uint8_t* aBack, int aBackWidth, int aBackHeight,
                                const std::uint8_t* aMark, int aMarkWidth, int aMarkHeight) {
    const int width = std::min(aMarkWidth, aBackWidth);
    const int rows = std::min(aMarkHeight, aBackHeight);
    const int top = aBackHeight - aMarkHeight;
    for (int j = std::max(0, -top); j < rows; ++j) {
        const std::uint8_t* w = aMark + static_cast<std::size_t>(j) * aMarkWidth * 4;
        std::uint8_t* b = aBack + static_cast<std::size_t>(top + j) * aBackWidth * 4;
        for (int x = 0; x < width; ++x, w += 4, b += 4) {
            // (under x (255 - alpha) + mark x alpha) / 255, to the nearest: the exact value is
            // never half way between two bytes, so this is the byte the blend of the channels as
            // floats (byte / 255) rounds to as well. A sum N is at most 255 x 255; with t = N +
            // 128, (t + t / 256) / 256 is N / 255 to the nearest, and t + t / 256 stays below
            // 65536, so red and blue go side by side in the two halves of one 32-bit word.
            const std::uint32_t alpha = w[3];
            if (alpha == 0) continue; // clear: the same bytes back
            const std::uint32_t keep = 255 - alpha;
            std::uint32_t redBlue = (b[0] | std::uint32_t{b[2]} << 16) * keep +
                                    (w[0] | std::uint32_t{w[2]} << 16) * alpha + 0x00800080u;
            redBlue = (redBlue + (redBlue >> 8 & 0x00FF00FFu)) >> 8;
            std::uint32_t green = b[1] * keep + w[1] * alpha + 0x80u;
            green = (green + (green >> 8)) >> 8;
            b[0] = static_cast<std::uint8_t>(redBlue);
            b[1] = static_cast<std::uint8_t>(green);
            b[2] = static_cast<std::uint8_t>(redBlue >> 16);
        }
    }
}
