#pragma once
// The labels the GUI drew in its last frame, measured against their boxes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/Gui.h"
#include "engine/templates/Font.h"

// Lays every label of the GUI's last frame out again at the size it was drawn and expects it to
// keep to its box's width; answers how many labels there were.
inline int expectEveryLabelFitsItsBox(const engine::Gui& aGui) {
    int labels = 0;
    std::vector<engine::GlyphQuad> quads;
    for (const engine::GuiDraw& d : aGui.draws()) {
        if (d.kind != engine::GuiDrawKind::Label || !d.font) continue;
        ++labels;
        engine::TextStyle style;
        style.size = d.fontSize;
        quads.clear();
        const float width = d.font->layout(aGui.text(d), style, quads).x;
        EXPECT_LE(width, d.rect.width + 0.5f) << "\"" << aGui.text(d) << "\"";
    }
    return labels;
}
