/*
 * Builds, as compile-time constants, one NamedTheme record for each base theme, along with the
 * palettes, ramps, fixed dark sheet, rule templates and fixed colours those records point at. A
 * record leaves a field at its default (nullptr, an empty view, nullopt) to pick the fallback that
 * NamedTheme documents. So each theme's sheets follow from the fields it sets: fsu uses a
 * written-out dark sheet, halvik and tokyo build theirs and append filled rules, darcula has no
 * palette, and default sets only its header. Every object here except NAMED_THEMES is const at
 * namespace scope and so has internal linkage; same-named objects in other files,
 * payload_blocks.cpp among them, are separate.
 */
#include "theme/named_theme.hpp"

#include "theme/text_template.hpp"

// The five base themes in menu order: each theme's data together, then the
// record that joins it; NAMED_THEMES lists the records and is the one name
// seen elsewhere. Palette fields: deep, brand, secondary, link, compound,
// on_brand. Ramp fields: canvas, surface, foreground1, foreground2,
// foreground3, foreground4, disabled_foreground, own_bubble.
namespace tavlin::theme {

// ---- default: no restyling; the title bar keeps its default colours.

constexpr NamedTheme DEFAULT{
    .id = "default",
    .label = "Default",
    .header = {colour_literal("#FFFFFF"), colour_literal("#1F1F1F")},
};

// ---- fsu

constexpr ThemePalette FSU_PALETTE = {
    colour_literal("#571F2E"), colour_literal("#782F40"), colour_literal("#CEB888"),
    colour_literal("#782F40"), colour_literal("#782F40"), colour_literal("#FAF3ED"),
};

// canvas and surface share one literal, and foreground2 and own_bubble repeat FSU_PALETTE's deep
// literal, so a new deep colour must be copied here by hand to keep them equal.
constexpr NeutralRamp FSU_RAMP{
    colour_literal("#FFFFFF"), colour_literal("#FFFFFF"), colour_literal("#2B1218"),
    colour_literal("#571F2E"), colour_literal("#86573F"), colour_literal("#A98A76"),
    colour_literal("#B99F8D"), colour_literal("#571F2E"),
};

// The fsu dark sheet: its token values, numbered like TOKEN_SHEET, then
// the colours of its header and app-bar rules and of its purple rules.
constexpr FixedDarkSheet FSU_DARK{
    .token_values = {
        /*   1 */ "#2E0F18",
        /*   2 */ "#451824",
        /*   3 */ "#571F2E",
        /*   4 */ "#571F2E",
        /*   5 */ "#3D1620",
        /*   6 */ "#571F2E",
        /*   7 */ "#632A39",
        /*   8 */ "#571F2E",
        /*   9 */ "#571F2E",
        /*  10 */ "#632A39",
        /*  11 */ "#6E3244",
        /*  12 */ "#632A39",
        /*  13 */ "#451824",
        /*  14 */ "#571F2E",
        /*  15 */ "#632A39",
        /*  16 */ "#571F2E",
        /*  17 */ "#632A39",
        /*  18 */ "#6E3244",
        /*  19 */ "#7A3A4C",
        /*  20 */ "#6E3244",
        /*  21 */ "#6E3244",
        /*  22 */ "#2E0F18",
        /*  23 */ "#F7ECEE",
        /*  24 */ "#F0DDE1",
        /*  25 */ "#E7CBD1",
        /*  26 */ "#F0DDE1",
        /*  27 */ "#571F2E",
        /*  28 */ "#F7ECEE",
        /*  29 */ "#2E0F18CC",
        /*  30 */ "#2E0F1899",
        /*  31 */ "#451824",
        /*  32 */ "#571F2E",
        /*  33 */ "#2E0F18",
        /*  34 */ "transparent",
        /*  35 */ "#571F2E",
        /*  36 */ "#632A39",
        /*  37 */ "#782F40",
        /*  38 */ "transparent",
        /*  39 */ "#FFFFFF14",
        /*  40 */ "#FFFFFF1F",
        /*  41 */ "#FFFFFF29",
        /*  42 */ "#00000080",
        /*  43 */ "#FAF3ED",
        /*  44 */ "#EDD9CB",
        /*  45 */ "#FAF3ED",
        /*  46 */ "#EAD9CE",
        /*  47 */ "#FAF3ED",
        /*  48 */ "#DBBBA6",
        /*  49 */ "#C8A186",
        /*  50 */ "#8F6B57",
        /*  51 */ "#FFFFFF",
        /*  52 */ "#431824",
        /*  53 */ "#33121C",
        /*  54 */ "#26090F",
        /*  55 */ "#431824",
        /*  56 */ "#782F40",
        /*  57 */ "#5C2230",
        /*  58 */ "#431824",
        /*  59 */ "#782F40",
        /*  60 */ "#FAF3ED",
        /*  61 */ "#782F40",
        /*  62 */ "#8A3A4E",
        /*  63 */ "#632A39",
        /*  64 */ "#CEB888",
        /*  65 */ "#3D1620",
        /*  66 */ "#451824",
        /*  67 */ "#571F2E",
        /*  68 */ "#782F40",
        /*  69 */ "#CEB888",
        /*  70 */ "#D8C69A",
        /*  71 */ "#BFA871",
        /*  72 */ "#CEB888",
        /*  73 */ "#CEB888",
        /*  74 */ "#BFA871",
        /*  75 */ "#E8D5A8",
        /*  76 */ "#F4E8C8",
        /*  77 */ "#CEB888",
        /*  78 */ "#E8D5A8",
        /*  79 */ "#CEB888",
        /*  80 */ "#CEB888",
        /*  81 */ "#CEB888",
        /*  82 */ "#D8C69A",
        /*  83 */ "#BFA871",
        /*  84 */ "#431824",
        /*  85 */ "#431824",
        /*  86 */ "#33121C",
        /*  87 */ "#CEB888",
        /*  88 */ "#CEB888",
        /*  89 */ "#BFA871",
        /*  90 */ "#96586C",
        /*  91 */ "#A96B7E",
        /*  92 */ "#8A5566",
        /*  93 */ "#BFA871",
        /*  94 */ "#6E3244",
        /*  95 */ "#571F2E",
        /*  96 */ "#CEB888",
        /*  97 */ "#E8D5A8",
        /*  98 */ "#BFA871",
        /*  99 */ "#5C3540",
        /* 100 */ "#FFFFFF",
        /* 101 */ "#FFFFFF29",
        /* 102 */ "#FFFFFF3D",
        /* 103 */ "transparent",
        /* 104 */ "transparent",
        /* 105 */ "#FFFFFF",
        /* 106 */ "#CEB888",
        /* 107 */ "#00000073",
        /* 108 */ "#0000008C",
    },
    .header_background = colour_literal("#2E0F18"),
    .header_text = colour_literal("#FAF3ED"),
    .header_border = colour_literal("#CEB888"),
    .app_bar = colour_literal("#22060E"),
    .purple = colour_literal("#782F40"),
    .accent = colour_literal("#CEB888"),
    .bubble_text = colour_literal("#FAF3ED"),
};

// fsu sets fixed_dark, so its dark sheet is FSU_DARK as written, and dark, dark_rules and
// dark_block would be ignored even if set. Its light sheet is build_light_variant over FSU_PALETTE
// and FSU_RAMP with no block after it. FSU_DARK's token list is positional: each entry pairs with
// the TOKEN_SHEET token at the same index. A list shorter than TOKEN_COUNT still compiles, leaving
// the trailing values as empty views; a longer one does not compile.
constexpr NamedTheme FSU{
    .id = "fsu",
    .label = "FSU Garnet & Gold",
    .header = {colour_literal("#782F40"), colour_literal("#571F2E")},
    .palette = &FSU_PALETTE,
    .ramp = &FSU_RAMP,
    .fixed_dark = &FSU_DARK,
};

// ---- halvik

constexpr ThemePalette HALVIK_PALETTE = {
    colour_literal("#003C4E"), colour_literal("#003C4E"), colour_literal("#84754E"),
    colour_literal("#007A33"), colour_literal("#007A33"), colour_literal("#FFFFFF"),
};

// Appended after halvik's light variant, so where both declare a custom property this text's value
// comes later in the sheet: --colorNeutralForeground2 and the three red palette tokens get fixed
// literals. The scrollbar-thumb rule is an addition, not an override.
constexpr std::string_view HALVIK_LIGHT_BLOCK = text_lines(R"css(
:root,*{
--colorNeutralForeground2:#757575!important;
--colorPaletteRedBackground3:#C02B0A!important;
--colorPaletteRedForeground3:#C02B0A!important;
--colorPaletteRedBorderActive:#C02B0A!important;}
*::-webkit-scrollbar-thumb{background-color:#81AD68!important;}
)css");

// foreground1, foreground2 and own_bubble repeat the palette's deep literal. foreground3 is the
// #757575 that HALVIK_LIGHT_BLOCK forces onto --colorNeutralForeground2, so after the block that
// token equals this ramp's foreground3.
constexpr NeutralRamp HALVIK_RAMP{
    colour_literal("#EFF4F4"), colour_literal("#FFFFFF"), colour_literal("#003C4E"),
    colour_literal("#003C4E"), colour_literal("#757575"), colour_literal("#9CA3AF"),
    colour_literal("#B2C3CA"), colour_literal("#003C4E"),
};

// link_start repeats compound, so {link} is the compound colour lifted against link_reference
// until it reaches contrast 4.0, and {link_hover} is that result tinted by 0.15 rather than a
// literal. extra_slot names the one slot of this text outside the standard five, here
// scrollbar_thumb, which takes extra_colour. The compound foregrounds are fixed in the text, not
// slots.
constexpr NamedDarkRules HALVIK_DARK_RULES{
    .text = text_lines(R"css(
:root,*{
--colorCompoundBrandBackground:{compound}!important;
--colorCompoundBrandBackgroundHover:{compound_hover}!important;
--colorCompoundBrandBackgroundPressed:{compound_pressed}!important;
--colorCompoundBrandForeground1:#FFFFFF!important;
--colorCompoundBrandForeground1Hover:#FFFFFF!important;
--colorCompoundBrandForeground1Pressed:#FFFFFF!important;
--colorCompoundBrandStroke:{compound}!important;
--colorCompoundBrandStrokeHover:{compound}!important;
--colorCompoundBrandStrokePressed:{compound_pressed}!important;
--colorStrokeFocus2:{compound}!important;
--colorNeutralStrokeAccessible:{compound}!important;
--colorBrandForegroundLink:{link}!important;
--colorBrandForegroundLinkHover:{link_hover}!important;
--colorBrandForegroundLinkPressed:{link}!important;
--colorBrandForegroundLinkSelected:{link}!important;}
*::-webkit-scrollbar-thumb{background-color:{scrollbar_thumb}!important;}
)css"),
    .compound = colour_literal("#007A33"),
    .compound_hover = colour_literal("#1F8A4B"),
    .compound_pressed = colour_literal("#00642A"),
    .link_start = colour_literal("#007A33"),
    .link_reference = colour_literal("#00242F"),
    .extra_slot = "scrollbar_thumb",
    .extra_colour = colour_literal("#5D7D4B"),
};

// The dark sheet is build_dark_variant with the palette's deep literal as background and its
// secondary literal as accent, then HALVIK_DARK_RULES filled, with no dark_block. Both header
// entries are one literal, so the title bar is the same in either mode.
constexpr NamedTheme HALVIK{
    .id = "halvik",
    .label = "Halvik Services",
    .header = {colour_literal("#003C4E"), colour_literal("#003C4E")},
    .palette = &HALVIK_PALETTE,
    .ramp = &HALVIK_RAMP,
    .light_block = HALVIK_LIGHT_BLOCK,
    .dark = DarkVariantColours{colour_literal("#003C4E"), colour_literal("#84754E")},
    .dark_rules = &HALVIK_DARK_RULES,
};

// ---- tokyo

constexpr ThemePalette TOKYO_PALETTE = {
    colour_literal("#12162B"), colour_literal("#165E83"), colour_literal("#EB471F"),
    colour_literal("#165E83"), colour_literal("#165E83"), colour_literal("#FFFFFF"),
};

// The selected brand background reuses TOKYO_PALETTE's secondary literal; the subtle selected
// background gets a fixed literal of its own.
constexpr std::string_view TOKYO_LIGHT_BLOCK = text_lines(R"css(
:root,*{
--colorBrandBackgroundSelected:#EB471F!important;
--colorSubtleBackgroundSelected:#FADCD3!important;}
)css");

// own_bubble repeats the palette's brand literal, where the fsu and halvik ramps repeat their deep
// one.
constexpr NeutralRamp TOKYO_RAMP{
    colour_literal("#FAF7F2"), colour_literal("#FFFFFF"), colour_literal("#2B2B2B"),
    colour_literal("#44403C"), colour_literal("#6F6A63"), colour_literal("#9A938C"),
    colour_literal("#B8B2AB"), colour_literal("#165E83"),
};

// Built like HALVIK_DARK_RULES, except that the compound foregrounds are a fixed dark literal
// instead of white and --colorBrandForeground1 also takes {link}. The theme's own slot is
// subtle_selected. link_start again repeats compound, so {link} is that colour lifted against
// link_reference to contrast 4.0.
constexpr NamedDarkRules TOKYO_DARK_RULES{
    .text = text_lines(R"css(
:root,*{
--colorCompoundBrandBackground:{compound}!important;
--colorCompoundBrandBackgroundHover:{compound_hover}!important;
--colorCompoundBrandBackgroundPressed:{compound_pressed}!important;
--colorCompoundBrandForeground1:#05303C!important;
--colorCompoundBrandForeground1Hover:#05303C!important;
--colorCompoundBrandForeground1Pressed:#05303C!important;
--colorCompoundBrandStroke:{compound}!important;
--colorCompoundBrandStrokeHover:{compound}!important;
--colorCompoundBrandStrokePressed:{compound_pressed}!important;
--colorBrandForeground1:{link}!important;
--colorBrandForegroundLink:{link}!important;
--colorBrandForegroundLinkHover:{link_hover}!important;
--colorBrandForegroundLinkPressed:{link}!important;
--colorBrandForegroundLinkSelected:{link}!important;
--colorStrokeFocus2:{compound}!important;
--colorNeutralStrokeAccessible:{compound}!important;
--colorSubtleBackgroundSelected:{subtle_selected}!important;}
)css"),
    .compound = colour_literal("#22D3EE"),
    .compound_hover = colour_literal("#3DD8F0"),
    .compound_pressed = colour_literal("#1CADC3"),
    .link_start = colour_literal("#22D3EE"),
    .link_reference = colour_literal("#0B0E1A"),
    .extra_slot = "subtle_selected",
    .extra_colour = colour_literal("#73153D"),
};

// The dark background repeats the palette's deep literal, but the accent is a literal of its own,
// not one of TOKYO_PALETTE's.
constexpr NamedTheme TOKYO{
    .id = "tokyo",
    .label = "Tokyo (Day / Night)",
    .header = {colour_literal("#165E83"), colour_literal("#0A0C18")},
    .palette = &TOKYO_PALETTE,
    .ramp = &TOKYO_RAMP,
    .light_block = TOKYO_LIGHT_BLOCK,
    .dark = DarkVariantColours{colour_literal("#12162B"), colour_literal("#FF2E88")},
    .dark_rules = &TOKYO_DARK_RULES,
};

// ---- darcula: no palette; one sheet for both modes.

constexpr std::string_view DARCULA_BLOCK = text_lines(R"css(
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

// Read because darcula has no palette to derive these from. background, foreground, link, sidebar
// and low repeat DARCULA_BLOCK's Background1, Foreground1, BrandForegroundLink, Background3 and
// Foreground4 literals, and highlight is DARCULA's dark accent. A colour change therefore has to
// be made in both places.
constexpr FixedSlackColours DARCULA_SLACK{
    .background = colour_literal("#2B2B2B"),
    .foreground = colour_literal("#A9B7C6"),
    .sidebar = colour_literal("#3C3F41"),
    .header = colour_literal("#2B2B2B"),
    .header_text = colour_literal("#A9B7C6"),
    .highlight = colour_literal("#CC7832"),
    .link = colour_literal("#6897BB"),
    .low = colour_literal("#6E6E6E"),
};

// With no palette, the light mode shows the dark sheet: build_dark_variant with these two colours,
// then DARCULA_BLOCK, with no dark_rules. Both header entries use the literal the block gives the
// app bar.
constexpr NamedTheme DARCULA{
    .id = "darcula",
    .label = "Darcula",
    .header = {colour_literal("#2B2B2B"), colour_literal("#2B2B2B")},
    .dark = DarkVariantColours{colour_literal("#3C3F41"), colour_literal("#CC7832")},
    .dark_block = DARCULA_BLOCK,
    .fixed_slack = &DARCULA_SLACK,
};

// The array order is the menu order, with default first. The records are copied in, but their
// pointer fields still point at the palettes, ramps and sheets above. A new theme needs its record
// defined above and listed here.
constexpr NamedTheme RECORDS[] = {DEFAULT, FSU, HALVIK, TOKYO, DARCULA};

// The span's length comes from RECORDS, five here, so it grows with the array without a separate
// count. The extern const declaration in named_theme.hpp gives this constexpr definition external
// linkage.
constexpr std::span<const NamedTheme> NAMED_THEMES = RECORDS;

}  // namespace tavlin::theme
