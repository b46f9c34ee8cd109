/*
 * Builds the rule blocks that end each light and dark sheet, by filling the constant templates of
 * rule_texts with colours written by hex_text. purple_palette_css writes one ":root,*" rule by
 * resolving each of the nine purple recipes against a single colour. structural_rules and
 * purple_hunt pass named values to append_filled, which throws on a slot that has no value.
 */
#include "theme/rule_blocks.hpp"

#include <array>

#include "theme/rule_texts.hpp"
#include "theme/text_template.hpp"

namespace tavlin::theme {

std::string purple_palette_css(Rgb c) {
    // PurpleColour has a single member, so this one-colour array holds everything the purple
    // recipes can refer to.
    const std::array<Rgb, 1> colours{c};
    std::string text = ":root,*{";
    for (const PurpleDeclaration& declaration : PURPLE_PALETTE_DECLARATIONS) {
        text += declaration.property;
        text += ':';
        text += token_value(declaration.value, colours);
        // Each declaration ends in !important so it outweighs the page's own values. The output
        // reads ":root,*{--colorPalettePurpleBackground1:…!important;…}\n".
        text += "!important;";
    }
    text += "}\n";
    return text;
}

std::string structural_rules(Rgb header_background, Rgb header_foreground, Rgb header_border,
                             Rgb app_bar_background) {
    std::string text;
    append_filled(text, STRUCTURAL_RULES,
                  {{"header_background", hex_text(header_background)},
                   {"header_foreground", hex_text(header_foreground)},
                   {"header_border", hex_text(header_border)},
                   {"app_bar_background", hex_text(app_bar_background)}});
    return text;
}

std::string purple_hunt(Rgb base, Rgb accent, Rgb selected, Rgb own_bubble, SheetVariant variant) {
    const bool dark = variant == SheetVariant::Dark;
    // The translucent background of the selected app-bar item.
    const std::string_view wash = dark ? "#FFFFFF1F" : "#00000014";
    // The text colour that goes with the brand on the page's communication
    // palette: readable against black in a dark sheet, against white in a
    // light one.
    const Rgb communication = dark ? lift(base, BLACK, 3.0) : sink(base, WHITE, 3.0);

    // The hex texts are kept in named strings because the string_views in `values` point into
    // them; views of temporaries would dangle before the loop runs.
    const std::string base_text = hex_text(base);
    const std::string accent_text = hex_text(accent);
    const std::string selected_text = hex_text(selected);
    const std::string own_bubble_text = hex_text(own_bubble);
    const std::string communication_text = hex_text(communication);
    const std::initializer_list<TemplateValue> values{
        {"base", base_text},
        {"accent", accent_text},
        {"selected", selected_text},
        {"own_bubble", own_bubble_text},
        {"wash", wash},
        {"communication", communication_text},
    };

    std::string text;
    // The blocks are joined in this order. In CSS, among rules of equal specificity and
    // importance, the later one wins.
    for (const std::string_view block :
         {PURPLE_HUNT_SELECTED_APP, PURPLE_HUNT_OWN_BUBBLE, PURPLE_HUNT_TYPING,
          PURPLE_HUNT_INLINE_PURPLES, PURPLE_HUNT_BRAND_VARIABLES}) {
        append_filled(text, block, values);
    }
    return text;
}

}  // namespace tavlin::theme
