#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/layout/layout_document.hpp"

namespace engine {

// Reads the text of a layout file (our JSON format, docs/layout-format.md) into a
// LayoutDocument, checking everything: a file that is not JSON, has a field of the wrong type
// or out of range, a field the node's type does not know, an unknown node type, or lacks a
// required field gives nullopt and, in `error`, where and what ("root.children[2]: unknown
// field \"positon\""), after `source` when one is given (the file's path). Nothing is
// loaded: pictures and fonts are only names here. The fields each node type reads are one
// table per type in the parser.
class LayoutParser {
public:
    [[nodiscard]] static std::optional<LayoutDocument> parse(std::string_view json,
                                                             std::string* error = nullptr,
                                                             const std::string& source = {});
};

}  // namespace engine
