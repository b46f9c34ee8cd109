#pragma once

#include <string>
#include <string_view>

// The theme payload: both Teams style sheets of a theme in one JSON text.
//
// From a theme id to the payload, step by step:
//   1. catalogue.hpp       resolve_theme: what the id stands for (a named
//                          theme, a holiday, a team or default). The colour
//                          sources are data: the named themes' records in
//                          named_theme_table.cpp, HOLIDAY_FAMILIES and
//                          COLLEGE_TEAMS in catalogue_tables.cpp;
//                          college_palette (catalogue.cpp) derives a team's
//                          palette.
//   2. named_sheets.cpp    a named theme's two sheets, from its record;
//      theme_payload.cpp   a holiday's and a team's, from their colours.
//   3. variant_sheets.cpp  build_light_variant, build_dark_variant: the 108
//                          design tokens of TOKEN_SHEET (token_sheet_table.cpp,
//                          recipe words in token_recipe.hpp) as a token block,
//                          then the shared rule blocks.
//   4. rule_blocks.cpp     the shared rule blocks: purple_palette_css,
//                          structural_rules, purple_hunt, filled from the
//                          templates in rule_texts.cpp.
//   5. The fixed texts after the variants: the named themes' in their
//                          records, the holidays' in holiday_rules.cpp.
//                          Templates with named slots are filled by
//                          append_filled (text_template.hpp).
//   6. theme_payload.cpp   theme_css_json: both sheets written by js_string
//                          into {"light":...,"dark":...}.
// All colour steps are the arithmetic of colour.hpp. The Slack sheet
// (slack_sheet.cpp) and the title-bar colour (title_bar_colour.cpp) start
// from the same catalogue entry but do not go through the payload.
namespace tavlin::theme {

// The JSON object {"light":<sheet>,"dark":<sheet>} that carries both style
// sheets of a theme to the Teams page; the page installs the one that
// matches its colour mode. Both sheets are empty for "default" and for any
// text outside the catalogue.
using ThemePayload = std::string;

// The payload of a theme id, built anew on every call: the same id always
// gives the same bytes. Pure; any thread.
ThemePayload theme_css_json(std::string_view id);

}  // namespace tavlin::theme
