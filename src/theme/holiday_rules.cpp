/*
 * Holds the two rule templates that holiday themes append. Each raw literal passes through
 * text_lines, and the {name} markers are the slots append_filled fills with colours.
 */
#include "theme/holiday_rules.hpp"

#include "theme/text_template.hpp"

namespace tavlin::theme {

// Sets only the focus and accessible strokes; unlike the dark rules there is no header or link
// slot.
const std::string_view HOLIDAY_LIGHT_RULES = text_lines(R"css(
:root,*{
--colorStrokeFocus2:{focus}!important;
--colorNeutralStrokeAccessible:{focus}!important;
--colorNeutralStrokeAccessibleHover:{accessible_hover}!important;
--colorNeutralStrokeAccessibleSelected:{focus}!important;}
)css");

// Here the selected accessible stroke has its own slot, accessible_selected, where the light rules
// reuse focus.
const std::string_view HOLIDAY_DARK_RULES = text_lines(R"css(
[data-tid="app-header"],[data-tid="app-layout-area--header"]{
background-color:{header}!important;}
:root,*{
--colorBrandForeground1:{link}!important;
--colorBrandForegroundLink:{link}!important;
--colorBrandForegroundLinkHover:{link_hover}!important;
--colorBrandForegroundLinkPressed:{link}!important;
--colorBrandForegroundLinkSelected:{link}!important;
--colorStrokeFocus2:{focus}!important;
--colorNeutralStrokeAccessible:{focus}!important;
--colorNeutralStrokeAccessibleHover:{accessible_hover}!important;
--colorNeutralStrokeAccessibleSelected:{accessible_selected}!important;}
)css");

}  // namespace tavlin::theme
