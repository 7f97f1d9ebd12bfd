#pragma once
// A read of a rectangle of the screen that is asked for in one frame and copied out later, the way
// a graphics card hands pixels back without stalling the frame that drew them: the renderer takes
// the rectangle's pixels as drawn when asked (into memory of its own, on the card or not), and the
// rows reach the CPU a frame or so later. The copy out of them can then be done on any thread.
//
//   asked      Render::beginScreenRead, right after the camera whose picture is wanted has drawn
//   waiting    the renderer still has the rows; poll() asks without waiting, wait() waits
//   ready      the rows are readable: copyInto() copies them, on any thread, as often as needed
//   released   release() (or the destructor) gives the renderer its memory back
//
// Everything but copyInto() belongs to the main thread (the renderer's), and nothing else may
// touch the read while another thread copies out of it. A renderer that keeps no rows (the
// headless one, whose screen is one colour) makes the read ready at once.
#include <cstddef>
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

class Renderer;
class Texture;

class ScreenRead {
public:
    enum class State { Empty, Waiting, Ready };

    ScreenRead() = default;
    // Gives the rows back: a read may be dropped at any point.
    ~ScreenRead() { release(); }
    ScreenRead(const ScreenRead&) = delete;
    ScreenRead& operator=(const ScreenRead&) = delete;

    State state() const { return state_; }
    bool waiting() const { return state_ == State::Waiting; }
    bool ready() const { return state_ == State::Ready; }
    // The rows' size, as much of the asked rectangle as could be read.
    int width() const { return width_; }
    int height() const { return height_; }

    // Makes the rows readable if the renderer has them by now, without waiting; false while they
    // are still on their way. True for a read that is ready, and for an empty one (nothing comes).
    bool poll();
    // Waits for the rows: the read is ready afterwards, or empty when the renderer lost them.
    void wait();
    // Copies the rows into the picture at (destX, destY), as Renderer::readScreen does: rows
    // bottom up, only what lands inside the picture written. Only the picture's bytes are
    // touched, so any thread may do it while nothing else uses the picture; marking the picture
    // changed (Texture::apply) is the caller's. False, writing nothing, unless the read is ready.
    bool copyInto(Texture& into, int destX, int destY) const;
    // Done with the rows: the renderer may use their memory again. The read is empty after.
    void release();

    // [SECTION] For renderers
    // A read of a screen that is one colour: w x h pixels of `rgba`, ready at once.
    void setSolid(const std::uint8_t (&rgba)[4], int w, int h);
    // Rows the renderer still holds, of the part of the asked rectangle that could be read: w x h
    // pixels whose first lies (offsetX, offsetY) into it. `source` is called to poll, wait for and
    // release them, with `ticket` to tell its reads apart.
    void setWaiting(Renderer& source, std::uintptr_t ticket, int offsetX, int offsetY, int w,
                    int h);
    // The rows have arrived, bottom up and rowBytes apart, readable until released. With
    // `opaque`, their alpha is read as 255 whatever it holds.
    void setRows(const std::uint8_t* rows, std::size_t rowBytes, bool opaque);
    // The rows are lost: the read is empty, and the source has nothing left to release.
    void setLost();
    std::uintptr_t ticket() const { return ticket_; }

    // The copy both reads and readScreen make: a w x h block of rows (rowBytes apart, or one
    // pixel for all of them when `pixel` is set) laid with its first pixel at (x, y) of a picture
    // of width x height RGBA pixels, only what lands inside it written.
    struct Block {
        const std::uint8_t* rows = nullptr;
        std::size_t rowBytes = 0;
        const std::uint8_t* pixel = nullptr;
        bool opaque = false;
        int x = 0, y = 0, width = 0, height = 0;
    };
    static void copyBlock(const Block& block, std::uint8_t* picture, int width, int height);

private:
    State state_ = State::Empty;
    Renderer* source_ = nullptr; // polls and releases the rows it holds; null when it holds none
    std::uintptr_t ticket_ = 0;
    int offsetX_ = 0, offsetY_ = 0, width_ = 0, height_ = 0;
    const std::uint8_t* rows_ = nullptr; // bottom row first
    std::size_t rowBytes_ = 0;
    bool opaque_ = false;
    bool solid_ = false; // every pixel is pixel_
    std::uint8_t pixel_[4] = {0, 0, 0, 0};
};

} // namespace engine
