/*
 * Scans JSON text once without parsing it, tracking how deep [ and { nest, counting elements and
 * watching for a close with nothing open. Elements are counted from commas and from the first
 * non-blank character after each opening. String contents, escapes included, are skipped, so
 * brackets and commas inside quotes never count.
 */
#include "platform/core/JsonTextShape.h"

namespace core {

JsonTextShape JsonTextShape::of(std::string_view text, int maxDepth)
{
    JsonTextShape shape;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool opened = false; // the container just opened may still turn out empty
    for (char c : text) {
        // A container counts one element when the first non-blank character after it is not its
        // close: "[1,2]" gives 1 for the 1 plus 1 for the comma, so 2, while "[ ]" gives 0.
        if (opened && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            opened = false;
            if (c != ']' && c != '}')
                ++shape.elements;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            opened = true;
            if (++depth > shape.depth)
                shape.depth = depth;
            // Stopping here leaves depth at maxDepth + 1, so isReadable answers false for such
            // text.
            if (depth > maxDepth)
                return shape;
            break;
        case ']':
        case '}':
            // A close with nothing open is broken text anyway.
            if (--depth < 0) {
                shape.balanced = false;
                return shape;
            }
            break;
        case ',':
            ++shape.elements;
            break;
        default:
            break;
        }
    }
    return shape;
}

} // namespace core
