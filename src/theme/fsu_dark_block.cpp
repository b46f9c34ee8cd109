/*
 * Builds the fsu dark sheet's fixed start. Each TOKEN_SHEET name is paired with the value at the
 * same index of FSU_DARK_TOKEN_VALUES, written as a token block after two line feeds, and followed
 * by header and app-bar rules in fixed fsu colours.
 */
#include "theme/fsu_dark_block.hpp"

#include <vector>

#include "theme/payload_colours.hpp"
#include "theme/rule_blocks.hpp"
#include "theme/token_sheet.hpp"
#include "theme/variant_sheets.hpp"

namespace tavlin::theme {

std::string fsu_dark_block() {
    std::vector<ColorToken> tokens;
    tokens.reserve(TOKEN_COUNT);
    for (std::size_t i = 0; i < TOKEN_COUNT; ++i) {
        tokens.push_back({TOKEN_SHEET[i].name, std::string(FSU_DARK_TOKEN_VALUES[i])});
    }
    std::string block = "\n\n";
    push_tokens(block, tokens);
    block += structural_rules(FSU_DARK_HEADER_BACKGROUND, FSU_DARK_HEADER_TEXT,
                              FSU_DARK_HEADER_BORDER, FSU_DARK_APP_BAR);
    return block;
}

}  // namespace tavlin::theme
