/*
 * Carries one screen read from request to copied pixels. A renderer fills it through setSolid, or
 * through setWaiting and later setRows or setLost, and poll and wait call back into that renderer
 * while the state is Waiting. copyInto then turns the stored layout into a Block for copyBlock,
 * which clips it to the picture. Both setters that start a read go through release first, so an
 * earlier source gets its rows back before its ticket is overwritten.
 */
#include "engine/render/ScreenRead.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Render.h"
#include "engine/templates/Texture.h"

namespace engine {

bool ScreenRead::poll() {
    if (state_ == State::Waiting && source_) source_->pollScreenRead(*this, false);
    return state_ != State::Waiting;
}

void ScreenRead::wait() {
    if (state_ == State::Waiting && source_) source_->pollScreenRead(*this, true);
    // A renderer that could not make good on the wait has nothing to give.
    if (state_ == State::Waiting) release();
}

bool ScreenRead::copyInto(Texture& into, int destX, int destY) const {
    if (state_ != State::Ready) return false;
    Block block;
    block.rows = rows_;
    block.rowBytes = rowBytes_;
    block.pixel = solid_ ? pixel_ : nullptr;
    block.opaque = opaque_;
    // The offset keeps a cut-off rectangle in place: with destX 10 and offsetX 3, the first
    // readable pixel lands at x 13.
    block.x = destX + offsetX_;
    block.y = destY + offsetY_;
    block.width = width_;
    block.height = height_;
    copyBlock(block, into.mutableBytes().data(), into.width(), into.height());
    return true;
}

void ScreenRead::release() {
    // Called before the fields are cleared, so the renderer can still read ticket() to find what
    // it holds.
    if (source_) source_->releaseScreenRead(*this);
    state_ = State::Empty;
    source_ = nullptr;
    ticket_ = 0;
    offsetX_ = offsetY_ = width_ = height_ = 0;
    rows_ = nullptr;
    rowBytes_ = 0;
    opaque_ = solid_ = false;
}

void ScreenRead::setSolid(const std::uint8_t (&rgba)[4], int w, int h) {
    release();
    std::memcpy(pixel_, rgba, 4);
    solid_ = true;
    width_ = w;
    height_ = h;
    state_ = State::Ready;
}

void ScreenRead::setWaiting(Renderer& source, std::uintptr_t ticket, int offsetX, int offsetY,
                            int w, int h) {
    release();
    source_ = &source;
    ticket_ = ticket;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    width_ = w;
    height_ = h;
    state_ = State::Waiting;
}

// source_ and ticket_ stay set, because the rows are still the renderer's and release must hand
// them back.
void ScreenRead::setRows(const std::uint8_t* rows, std::size_t rowBytes, bool opaque) {
    rows_ = rows;
    rowBytes_ = rowBytes;
    opaque_ = opaque;
    state_ = State::Ready;
}

void ScreenRead::setLost() {
    source_ = nullptr; // nothing of the source's is left to give back
    release();
}

void ScreenRead::copyBlock(const Block& block, std::uint8_t* picture, int width, int height) {
    const int x0 = std::max(0, block.x), x1 = std::min(width, block.x + block.width);
    const int y0 = std::max(0, block.y), y1 = std::min(height, block.y + block.height);
    // Also keeps a negative width from turning into a huge unsigned span below.
    if (x1 <= x0 || y1 <= y0) return;
    const auto span = static_cast<std::size_t>(x1 - x0) * 4;
    auto row = [&](int y) {
        return picture + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x0)) *
                             4;
    };
    if (block.pixel) {
        // One colour: the first row a pixel at a time, the others copied from it.
        std::uint8_t* first = row(y0);
        for (std::size_t at = 0; at < span; at += 4) std::memcpy(first + at, block.pixel, 4);
        for (int y = y0 + 1; y < y1; ++y) std::memcpy(row(y), first, span);
        return;
    }
    // A row at a time: the part of it that lands inside the picture, copied whole.
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* to = row(y);
        // Skips what was clipped at the left and bottom: x -2 and width 5 give x0 0, x1 3, so 12
        // bytes are copied from 8 bytes into the row.
        std::memcpy(to,
                    block.rows + static_cast<std::size_t>(y - block.y) * block.rowBytes +
                        static_cast<std::size_t>(x0 - block.x) * 4,
                    span);
        if (block.opaque)
            for (std::size_t a = 3; a < span; a += 4) to[a] = 255;
    }
}

} // namespace engine
