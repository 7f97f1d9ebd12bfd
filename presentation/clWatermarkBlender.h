#pragma once
// Makes the share picture of a grab on a thread of its own, so that the frame that grabs only asks
// for the screen's pixels. One grab at a time: the frame begins a read of the screen (mRead); once
// its rows are there (at once headless, a frame or so later from a graphics card) the thread copies
// them into the blender's canvas and lays the watermark over it while the game goes on, and the
// finished canvas is swapped into the share picture on the main thread. Where no thread can be had
// (a browser build without threads) the copy and the blend are done in the frame the rows come.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/render/ScreenRead.h"
#include "engine/templates/Texture.h"

class clWatermarkBlender {
public:
    // A canvas of aSide x aSide pixels, and the thread that waits for its blends.
    explicit clWatermarkBlender(int aSide);
    // Lets a blend under way finish (nothing else touches the canvas or the watermark after),
    // then stops the thread.
    ~clWatermarkBlender();
    clWatermarkBlender(const clWatermarkBlender&) = delete;
    clWatermarkBlender& operator=(const clWatermarkBlender&) = delete;

    // Where the grab's rows are copied to and blended; not to be touched while mBusy().
    engine::Texture& mCanvas() { return pCanvas; }
    // The screen read of the next grab, begun by the frame that grabs (Render::beginScreenRead);
    // not to be touched while mBusy().
    engine::ScreenRead& mRead() { return pRead; }
    // Copies the read's rows into the canvas (the canvas as it was when nothing could be read)
    // and blends aWatermark over it (see mBlend): on the thread, or at once without one, as soon
    // as the rows are there. The watermark is read on the thread and must outlive the blend; it
    // is decoded here if it waits.
    void mStart(const engine::Texture* aWatermark);
    // Hands a grab whose rows were still on their way on once they have come: every frame.
    void mPoll();
    // A blend was started and its picture not yet taken.
    bool mBusy() const { return pBusy; }
    // That blend is finished: taking the picture will not wait.
    bool mFinished() const { return pBusy && pFinished.load(std::memory_order_acquire); }
    // Waits for the rows and the blend of the grab started last, then swaps its picture into
    // aPicture (a picture of the canvas's size), marks it for upload and gives the read back.
    // Nothing when no blend is under way.
    void mTakeInto(engine::Texture& aPicture);
    // For tests: a held thread starts no blend until let go. Taking the picture lets it go.
    void mHold(bool aHeld);
    // A thread blends; false when the blends are done in the frame.
    bool mThreaded() const { return pThread.joinable(); }

    // The watermark over the top rows of a picture, left-aligned, rows not flipped, colour only
    // (the picture keeps its alpha): each colour byte becomes under + (mark - under) x alpha,
    // rounded to the nearest byte, in integers. A watermark narrower than the picture reads as
    // clear past its width; of one taller than the picture, the rows below the picture's bottom
    // edge are lost and only its rows up to the picture's height are laid on.
    static void mBlend(std::uint8_t* aBack, int aBackWidth, int aBackHeight,
                       const std::uint8_t* aMark, int aMarkWidth, int aMarkHeight);

private:
    // A grab's work: pRead's rows into pCanvas, then this watermark (none: no mark) over them.
    struct stJob {
        const std::uint8_t* pMark = nullptr;
        int pMarkWidth = 0, pMarkHeight = 0;
    };
    // Gives the job waiting in pStarted to the thread, or does it at once without one.
    void mDispatch();
    void mWork(const stJob& aJob);
    void mRun();

    engine::Texture pCanvas;
    engine::ScreenRead pRead;
    // Main thread only:
    bool pBusy = false;                 // started, picture not yet taken
    bool pAwaitingRows = false;         // started, the read's rows still on their way
    stJob pStarted;                     // the job of the grab started last
    std::atomic<bool> pFinished{false}; // the thread is done with the canvas
    std::mutex pMutex;                  // guards what follows
    std::condition_variable pWake;      // a job, a let-go or the end, for the thread
    std::condition_variable pDone;      // a finished blend, for the main thread
    stJob pJob;
    bool pHasJob = false; // pJob waits for the thread
    bool pHeld = false;
    bool pQuit = false;
    std::thread pThread; // last: started once everything above is built
};
