#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/json_value.hpp"

namespace engine {

struct JsonParseOptions {
    // "// ..." and "/* ... */" wherever white space may stand (files people write by hand).
    bool comments = false;
    // Arrays and objects nested inside each other, the outermost counting 1; 0 for no limit.
    // Deeper texts are refused, so that a reader that walks the tree recursively cannot run out
    // of stack. Readers that never recurse into values (they only look at the top levels) may
    // lift it; parsing itself never recurses.
    int maxDepth = 512;
};

// Parses a whole JSON text (RFC 8259): one value, then only white space; a UTF-8 byte-order
// mark before it is skipped. Iterative, so the
// text's nesting never reaches the machine stack. Refused besides what the grammar refuses: a
// zero byte anywhere, numbers past a double's range ("1e999"; "1e-999" reads as 0), unpaired
// UTF-16 surrogates in escapes, and nesting past the limit. Texts are not checked for UTF-8.
// On failure gives nullopt and, in `error`, "not JSON: line L, column C: what" (columns count
// bytes from 1).
[[nodiscard]] std::optional<JsonValue> parseJson(std::string_view text,
                                                 const JsonParseOptions& options = {},
                                                 std::string* error = nullptr);

}  // namespace engine
