/*
 * Defines the texts declared in payload_blocks.hpp: three plain blocks appended as they are, and
 * four rule templates whose {valueN} slots append_filled fills. Each is text_lines applied to a
 * raw string literal. DARCULA_BLOCK, HALVIK_LIGHT_BLOCK and TOKYO_LIGHT_BLOCK carry the same text
 * as the constants of those names in named_theme_table.cpp. The halvik and tokyo templates carry
 * the same rules as its NamedDarkRules texts, with numbered slots in place of named ones. The two
 * sets are separate objects, so an edit to one does not reach the other.
 */
#include "theme/payload_blocks.hpp"

#include "theme/text_template.hpp"

namespace tavlin::theme {

// Restates the neutral background, foreground and stroke tokens, the brand foreground and link
// tokens, the focus and accessible strokes and the green palette tokens. It then colours the
// header and app-bar areas, matched by their data-tid attributes. Any token not named here keeps
// the dark variant's value.
const std::string_view DARCULA_BLOCK = text_lines(R"css(
:root,*{
--colorNeutralBackground1:#2B2B2B!important;
--colorNeutralBackground1Hover:#313335!important;
--colorNeutralBackground1Pressed:#3C3F41!important;
--colorNeutralBackground1Selected:#3C3F41!important;
--colorNeutralBackground2:#313335!important;
--colorNeutralBackground2Hover:#3C3F41!important;
--colorNeutralBackground2Pressed:#424547!important;
--colorNeutralBackground2Selected:#3C3F41!important;
--colorNeutralBackground3:#3C3F41!important;
--colorNeutralBackground3Hover:#424547!important;
--colorNeutralBackground3Pressed:#4B4E50!important;
--colorNeutralBackground3Selected:#424547!important;
--colorNeutralBackground4:#313335!important;
--colorNeutralBackground4Hover:#3C3F41!important;
--colorNeutralBackground4Pressed:#424547!important;
--colorNeutralBackground4Selected:#3C3F41!important;
--colorNeutralBackground5:#424547!important;
--colorNeutralBackground5Hover:#4B4E50!important;
--colorNeutralBackground5Pressed:#55585B!important;
--colorNeutralBackground5Selected:#4B4E50!important;
--colorNeutralBackground6:#3C3F41!important;
--colorNeutralBackgroundDisabled:#2B2B2B!important;
--colorNeutralCardBackground:#313335!important;
--colorNeutralCardBackgroundHover:#3C3F41!important;
--colorNeutralCardBackgroundDisabled:#2B2B2B!important;
--colorNeutralBackgroundAlpha:#2B2B2BCC!important;
--colorNeutralBackgroundAlpha2:#2B2B2B99!important;
--colorNeutralForeground1:#A9B7C6!important;
--colorNeutralForeground2:#98A8B8!important;
--colorNeutralForeground2Hover:#A9B7C6!important;
--colorNeutralForeground2Pressed:#A9B7C6!important;
--colorNeutralForeground2Selected:#A9B7C6!important;
--colorNeutralForeground3:#808080!important;
--colorNeutralForeground4:#6E6E6E!important;
--colorNeutralForegroundDisabled:#5A6672!important;
--colorNeutralStroke1:#515151!important;
--colorNeutralStroke1Hover:#5E5E5E!important;
--colorNeutralStroke1Pressed:#4B4B4B!important;
--colorNeutralStroke2:#4B4B4B!important;
--colorNeutralStroke3:#3C3F41!important;
--colorNeutralStrokeDisabled:#4B4B4B!important;
--colorBrandForeground1:#6897BB!important;
--colorBrandForeground2:#5C84A6!important;
--colorBrandForegroundLink:#6897BB!important;
--colorBrandForegroundLinkHover:#87ADD0!important;
--colorBrandForegroundLinkPressed:#6897BB!important;
--colorBrandForegroundLinkSelected:#6897BB!important;
--colorStrokeFocus2:#FFC66D!important;
--colorNeutralStrokeAccessible:#FFC66D!important;
--colorNeutralStrokeAccessibleHover:#FFD68F!important;
--colorNeutralStrokeAccessibleSelected:#E5B25E!important;
--colorPaletteGreenBackground1:#3A4636!important;
--colorPaletteGreenBackground2:#55684D!important;
--colorPaletteGreenBackground3:#6A8759!important;
--colorPaletteGreenForeground1:#8FA87E!important;
--colorPaletteGreenForeground2:#6A8759!important;
--colorPaletteGreenForeground3:#A3B894!important;
--colorPaletteGreenBorder1:#55684D!important;
--colorPaletteGreenBorder2:#6A8759!important;
--colorPaletteGreenBorderActive:#6A8759!important;}
[data-tid="app-header"],[data-tid="app-layout-area--header"]{
background-color:#313335!important;}
[data-tid="app-bar"],[data-tid="app-layout-area--app-bar"]{
background-color:#2B2B2B!important;}
)css");

// Sets one neutral foreground and three red palette tokens to fixed literals and adds a
// scrollbar-thumb rule.
const std::string_view HALVIK_LIGHT_BLOCK = text_lines(R"css(
:root,*{
--colorNeutralForeground2:#757575!important;
--colorPaletteRedBackground3:#C02B0A!important;
--colorPaletteRedForeground3:#C02B0A!important;
--colorPaletteRedBorderActive:#C02B0A!important;}
*::-webkit-scrollbar-thumb{background-color:#81AD68!important;}
)css");

// Only two selected-state backgrounds; every other light token stays as the tokyo light variant
// makes it.
const std::string_view TOKYO_LIGHT_BLOCK = text_lines(R"css(
:root,*{
--colorBrandBackgroundSelected:#EB471F!important;
--colorSubtleBackgroundSelected:#FADCD3!important;}
)css");

// Four slots, each used once in declaration order: value1 sets --colorStrokeFocus2, and value2 to
// value4 set the accessible stroke and its hover and selected states.
const std::string_view HOLIDAY_LIGHT_RULES = text_lines(R"css(
:root,*{
--colorStrokeFocus2:{value1}!important;
--colorNeutralStrokeAccessible:{value2}!important;
--colorNeutralStrokeAccessibleHover:{value3}!important;
--colorNeutralStrokeAccessibleSelected:{value4}!important;}
)css");

// The header rule comes before the :root,* block, so value1 is the header background, not a token.
// value2 to value10 each fill one declaration, in the order written.
const std::string_view HOLIDAY_DARK_RULES = text_lines(R"css(
[data-tid="app-header"],[data-tid="app-layout-area--header"]{
background-color:{value1}!important;}
:root,*{
--colorBrandForeground1:{value2}!important;
--colorBrandForegroundLink:{value3}!important;
--colorBrandForegroundLinkHover:{value4}!important;
--colorBrandForegroundLinkPressed:{value5}!important;
--colorBrandForegroundLinkSelected:{value6}!important;
--colorStrokeFocus2:{value7}!important;
--colorNeutralStrokeAccessible:{value8}!important;
--colorNeutralStrokeAccessibleHover:{value9}!important;
--colorNeutralStrokeAccessibleSelected:{value10}!important;}
)css");

// Slots repeat. value1 fills five declarations (compound background, stroke, stroke hover, focus
// and accessible stroke), value3 both pressed states, and value4 three link states; value2, value5
// and value6 appear once. Six values thus cover twelve slotted declarations plus the scrollbar
// rule.
const std::string_view HALVIK_DARK_RULES = text_lines(R"css(
:root,*{
--colorCompoundBrandBackground:{value1}!important;
--colorCompoundBrandBackgroundHover:{value2}!important;
--colorCompoundBrandBackgroundPressed:{value3}!important;
--colorCompoundBrandForeground1:#FFFFFF!important;
--colorCompoundBrandForeground1Hover:#FFFFFF!important;
--colorCompoundBrandForeground1Pressed:#FFFFFF!important;
--colorCompoundBrandStroke:{value1}!important;
--colorCompoundBrandStrokeHover:{value1}!important;
--colorCompoundBrandStrokePressed:{value3}!important;
--colorStrokeFocus2:{value1}!important;
--colorNeutralStrokeAccessible:{value1}!important;
--colorBrandForegroundLink:{value4}!important;
--colorBrandForegroundLinkHover:{value5}!important;
--colorBrandForegroundLinkPressed:{value4}!important;
--colorBrandForegroundLinkSelected:{value4}!important;}
*::-webkit-scrollbar-thumb{background-color:{value6}!important;}
)css");

// Built like HALVIK_DARK_RULES, but with a fixed dark compound foreground and with
// --colorBrandForeground1 among the link declarations, so value4 fills four declarations. value6
// sets the subtle selected background instead of a scrollbar colour.
const std::string_view TOKYO_DARK_RULES = text_lines(R"css(
:root,*{
--colorCompoundBrandBackground:{value1}!important;
--colorCompoundBrandBackgroundHover:{value2}!important;
--colorCompoundBrandBackgroundPressed:{value3}!important;
--colorCompoundBrandForeground1:#05303C!important;
--colorCompoundBrandForeground1Hover:#05303C!important;
--colorCompoundBrandForeground1Pressed:#05303C!important;
--colorCompoundBrandStroke:{value1}!important;
--colorCompoundBrandStrokeHover:{value1}!important;
--colorCompoundBrandStrokePressed:{value3}!important;
--colorBrandForeground1:{value4}!important;
--colorBrandForegroundLink:{value4}!important;
--colorBrandForegroundLinkHover:{value5}!important;
--colorBrandForegroundLinkPressed:{value4}!important;
--colorBrandForegroundLinkSelected:{value4}!important;
--colorStrokeFocus2:{value1}!important;
--colorNeutralStrokeAccessible:{value1}!important;
--colorSubtleBackgroundSelected:{value6}!important;}
)css");

}  // namespace tavlin::theme
