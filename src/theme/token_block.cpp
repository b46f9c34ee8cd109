/*
 * Writes a token list as one CSS rule on :root and every element, with each value marked
 * !important.
 */
#include "theme/token_block.hpp"

namespace tavlin::theme {

void push_tokens(std::string& text, std::span<const ColorToken> tokens) {
    text += ":root,*{\n";
    for (const ColorToken& token : tokens) {
        text += token.name;
        text += ':';
        text += token.value;
        text += "!important;\n";
    }
    text += "}\n";
}

}  // namespace tavlin::theme
