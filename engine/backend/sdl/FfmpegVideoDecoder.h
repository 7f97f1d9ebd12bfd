#pragma once
// Video pictures for the window backend: FFmpeg's demuxer and decoders read the file on a thread
// of their own, a few pictures ahead of the clock, looping at its end; the frame only copies the
// picture that is due into the texture. Sound tracks are not played.
#include <memory>
#include <string>

#include "engine/render/VideoPlayer.h"

namespace engine::sdl {

class FfmpegVideoDecoder : public VideoDecoder {
public:
    FfmpegVideoDecoder();
    ~FfmpegVideoDecoder() override;

    bool open(const std::string& path, std::string& error) override;
    void frameAt(double seconds, Texture& into) override;

    // Pictures no wider than this are kept at their size; wider ones are scaled down.
    static constexpr int kMaxWidth = 640;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::sdl
