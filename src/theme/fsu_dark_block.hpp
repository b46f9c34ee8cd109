#pragma once

#include <array>
#include <string>
#include <string_view>

#include "theme/token_sheet.hpp"

namespace tavlin::theme {

// The dark values of the fsu theme's fixed token block, one per token of
// TOKEN_SHEET in the same order.
extern const std::array<std::string_view, TOKEN_COUNT> FSU_DARK_TOKEN_VALUES;

// FSU_DARK_BLOCK, the fixed start of the fsu dark sheet: two line feeds, the
// token block of FSU_DARK_TOKEN_VALUES, then the fsu header and app-bar
// rules. Built from its table on each call. Pure; any thread.
std::string fsu_dark_block();

}  // namespace tavlin::theme
