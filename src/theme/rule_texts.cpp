/*
 * Holds the constant texts behind the closing blocks of the light and dark sheets: recipes for the
 * nine purple palette variables, and rule templates whose "{name}" slots append_filled fills. Each
 * template passes through text_lines, so it starts at its first CSS line rather than with the raw
 * literal's leading line feed.
 */
#include "theme/rule_texts.hpp"

#include "theme/text_template.hpp"

namespace tavlin::theme {
namespace {

using namespace recipe;
// A short alias, so each table entry reads as a recipe of the one colour: either c itself or
// tint(c, weight).
constexpr PurpleColour c = PurpleColour::c;

}  // namespace

// Five variables take c unchanged, three take tint(c, 0.55) and one takes tint(c, 0.85).
// purple_palette_css writes them in this order.
const std::array<PurpleDeclaration, 9> PURPLE_PALETTE_DECLARATIONS{{
    {"--colorPalettePurpleBackground1", tint(c, 0.85)},
    {"--colorPalettePurpleBackground2", tint(c, 0.55)},
    {"--colorPalettePurpleBackground3", c},
    {"--colorPalettePurpleForeground1", tint(c, 0.55)},
    {"--colorPalettePurpleForeground2", c},
    {"--colorPalettePurpleForeground3", c},
    {"--colorPalettePurpleBorder1", tint(c, 0.55)},
    {"--colorPalettePurpleBorder2", c},
    {"--colorPalettePurpleBorderActive", c},
}};

// Each rule names both data-tid values, "app-header" and "app-layout-area--header", and likewise
// for the app bar, so it matches elements carrying either one.
const std::string_view STRUCTURAL_RULES = text_lines(R"css(
[data-tid="app-header"],[data-tid="app-layout-area--header"]{
background-color:{header_background}!important;color:{header_foreground}!important;
border-bottom:3px solid {header_border}!important;}
[data-tid="app-bar"],[data-tid="app-layout-area--app-bar"]{
background-color:{app_bar_background}!important;}
)css");

// The selected item gets the `selected` colour on a `wash` background, its icons get `selected` as
// colour and fill, and its ::before and ::after marks take `accent`.
const std::string_view PURPLE_HUNT_SELECTED_APP = text_lines(R"css(
[data-tid="app-bar"] [aria-selected="true"],
[data-tid="app-layout-area--app-bar"] [aria-selected="true"]{
color:{selected}!important;background-color:{wash}!important;}
[data-tid="app-bar"] [aria-selected="true"] svg,
[data-tid="app-layout-area--app-bar"] [aria-selected="true"] svg{
color:{selected}!important;fill:{selected}!important;}
[data-tid="app-bar"] [aria-selected="true"]::before,
[data-tid="app-bar"] [aria-selected="true"]::after,
[data-tid="app-layout-area--app-bar"] [aria-selected="true"]::before,
[data-tid="app-layout-area--app-bar"] [aria-selected="true"]::after{
background-color:{accent}!important;border-color:{accent}!important;}
)css");

const std::string_view PURPLE_HUNT_OWN_BUBBLE = text_lines(R"css(
[data-tid*="message"][data-is-mine="true"],
[data-tid*="chat"][data-is-mine="true"]{
background-color:{own_bubble}!important;}
)css");

// The i flag makes [class*="dot" i] match any case of "dot". The containers and all their
// descendants are made transparent first; the later, more specific dot rule then paints the dots
// in `accent`.
const std::string_view PURPLE_HUNT_TYPING = text_lines(R"css(
[data-tid*="typing"],[data-testid*="typing"],[class*="typingIndicator"],
[class*="typing-indicator"]{
color:{accent}!important;background-color:transparent!important;}
[data-tid*="typing"] *,[data-testid*="typing"] *,
[class*="typingIndicator"] *,[class*="typing-indicator"] *{
background-color:transparent!important;}
[data-tid*="typing"] [class*="dot" i],[data-testid*="typing"] [class*="dot" i],
[class*="typingIndicator"] [class*="dot" i],[class*="typing-indicator"] [class*="dot" i]{
background-color:{accent}!important;}
)css");

// These are substring matches on the inline style attribute. The hex ones ignore case through the
// i flag; the rgb() ones must match exactly, spacing included.
const std::string_view PURPLE_HUNT_INLINE_PURPLES = text_lines(R"css(
[style*="6264a7" i],[style*="5b5fc7" i],[style*="464eb8" i],
[style*="rgb(98, 100, 167)"],[style*="rgb(91, 95, 199)"],[style*="rgb(70, 78, 184)"]{
background-color:{base}!important;border-color:{accent}!important;color:#FFFFFF!important;}
)css");

// The selector ":root,*" sets these variables on every element, so a redefinition lower in the
// page is overridden as well.
const std::string_view PURPLE_HUNT_BRAND_VARIABLES = text_lines(R"css(
:root,*{
--colorBrandTeams:{base}!important;--colorTeamsBrand:{base}!important;
--colorBrandPrimary:{base}!important;--teamsBrandColor:{base}!important;
--colorPaletteCommunicationBackground:{base}!important;
--colorPaletteCommunicationForeground:{communication}!important;
--colorPaletteCommunicationBorder:{accent}!important;}
)css");

}  // namespace tavlin::theme
