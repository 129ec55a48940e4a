#pragma once

#include <QString>

#include <optional>

namespace orbel::platform {

// The image files of the symbols the product draws, looked up by the symbol's name.
class SymbolImages {
public:
    virtual ~SymbolImages() = default;

    // The SVG file for a symbol, when the name is mapped and its file is installed. A name
    // without a mapping is logged, once per name.
    virtual std::optional<QString> svgPath(const QString& symbol) = 0;
};

} // namespace orbel::platform
