// Fonts, loaded and asked for a line of Latin, digits and a glyph most fonts lack.
#include "FuzzSupport.h"
#include "engine/templates/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Font font;
    std::string error;
    if (font.load(fuzzing::bytesOf(data, size), error)) {
        std::vector<engine::GlyphQuad> quads;
        font.layout("Gyrolla 0123\n<color=#ff0000>?</color> \xE6\xB8\xB8", engine::TextStyle{},
                    quads);
    }
    return 0;
}
