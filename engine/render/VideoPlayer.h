#pragma once
// A video player for a local file: prepare, play, pause, stop, loop, and the events the game
// waits for (prepared, loop point reached, error). The clock runs on unscaled time. The length
// comes from the file's MP4 header; drawing the pictures into `targetTexture` needs a decoder
// from the backend (see VideoDecoder), and without one the texture keeps its last picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Texture;

// Turns a video file into pictures; the window backend may offer one.
class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    virtual bool open(const std::string& path, std::string& error) = 0;
    // Draws the picture at `seconds` into the texture.
    virtual void frameAt(double seconds, Texture& into) = 0;
};

class VideoPlayer : public Component {
public:
    std::string url; // a file path
    bool isLooping = false;
    bool playOnAwake = false;
    Texture* targetTexture = nullptr;

    std::function<void(VideoPlayer&)> prepareCompleted;
    std::function<void(VideoPlayer&)> loopPointReached;
    std::function<void(VideoPlayer&, const std::string&)> errorReceived;

    void prepare();
    bool isPrepared() const { return prepared_; }
    void play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    double length() const { return length_; }

    // Reads the duration of an MP4 file from its movie header; false when it has none.
    static bool mp4Duration(const std::string& path, double& seconds, std::string& error);
    // The same from the file's bytes.
    static bool mp4Duration(const std::vector<std::uint8_t>& bytes, double& seconds,
                            std::string& error);
    // A decoder factory for every player; none by default.
    static void setDecoderFactory(std::function<std::unique_ptr<VideoDecoder>()> factory);

    void readTemplate(TemplateReader& r) override;
    void onStart() override;
    void onFrame() override;

private:
    bool prepared_ = false;
    bool playing_ = false;
    double time_ = 0;
    double length_ = 0;
    std::unique_ptr<VideoDecoder> decoder_;
};

} // namespace engine
