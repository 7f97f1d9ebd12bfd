#pragma once
// Menu templates name their states and styles as the code does ("STYLE_LOOP"); an unknown name
// is a template error, so a typo never silently falls back to the default.
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/templates/TemplateReader.h"

template <class E>
E readMenuEnum(engine::TemplateReader& r, std::string_view key, E fallback,
               std::span<const std::pair<std::string_view, E>> names) {
    if (!r.has(key)) return fallback;
    const std::string name = r.text(key);
    for (const auto& [text, value] : names)
        if (text == name) return value;
    r.context().error(r.context().file, "", std::string(key) + ": unknown name \"" + name + "\"");
    return fallback;
}
