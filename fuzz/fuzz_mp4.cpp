// The movie header of a newsfeed video.
#include "FuzzSupport.h"
#include "engine/render/VideoPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double seconds = 0;
    std::string error;
    engine::VideoPlayer::mp4Duration(fuzzing::bytesOf(data, size), seconds, error);
    return 0;
}
