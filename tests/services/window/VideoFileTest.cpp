// The newsfeed's downloaded video through the window's decoder: an MP4 of our own tool opens and
// gives pictures; a file that only calls itself "video.mp4" is read as MP4 or not at all, so a
// playlist in its place opens nothing it names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/backend/sdl/FfmpegVideoDecoder.h"
#include "engine/templates/Texture.h"

namespace {

namespace fs = std::filesystem;

TEST(VideoFile, OnlyAnMp4OpensAndAPlaylistInItsPlaceOpensNothingItNames) {
    const fs::path dir =
        fs::temp_directory_path() / ("gyrolla-video-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path real = dir / "real.mp4";
    const std::string tool = std::string(GYROLLA_VIDEOGEN) + " " + real.string() +
                             " --seconds 1 --fps 4 --size 64x48 > /dev/null";
    ASSERT_EQ(std::system(tool.c_str()), 0) << tool;

    engine::sdl::FfmpegVideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(real.string(), error)) << error;
    engine::Texture picture(1, 1);
    for (int i = 0; i < 2000 && picture.width() != 64; ++i) {
        decoder.frameAt(0, picture);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(picture.width(), 64) << "a picture of the video";

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a playlist naming the video",
         "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + real.string() + "\n#EXT-X-ENDLIST\n"},
        {"a list of files to join", "ffconcat version 1.0\nfile '" + real.string() + "'\n"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "video.mp4";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        engine::sdl::FfmpegVideoDecoder other;
        EXPECT_FALSE(other.open(file.string(), error));
        EXPECT_FALSE(error.empty());
    }
    fs::remove_all(dir);
}

} // namespace
