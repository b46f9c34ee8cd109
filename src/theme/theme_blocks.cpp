/*
 * Holds extra CSS for particular Teams sheets and builds one of them. Four texts are templates
 * whose slots are numbered value1, value2 and so on for append_filled, and one value may fill
 * several variables; in HALVIK_DARK_RULES, for example, value1 fills five. Three blocks are
 * complete texts in fixed colours; every brace in them belongs to CSS. fsu_dark_block is built by
 * code: it pairs each TOKEN_SHEET name with the entry of the same index in FSU_DARK_TOKEN_VALUES,
 * writes the pairs through push_tokens, and ends with structural_rules in four colours of its own.
 */
#include "theme/theme_blocks.hpp"

#include <vector>

#include "theme/rule_blocks.hpp"
#include "theme/text_template.hpp"
#include "theme/token_sheet.hpp"

namespace tavlin::theme {

// Rule texts with values: templates for append_filled.

const std::string_view HOLIDAY_LIGHT_RULES = text_lines(R"css(
:root,*{
--colorStrokeFocus2:{value1}!important;
--colorNeutralStrokeAccessible:{value2}!important;
--colorNeutralStrokeAccessibleHover:{value3}!important;
--colorNeutralStrokeAccessibleSelected:{value4}!important;}
)css");

// The only holiday template with a header rule. value1 is the header background, values 2 to 6 are
// the brand foreground and its link states, and values 7 to 10 are the focus and accessible
// strokes, the same four variables as in the light template.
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

// The compound brand foregrounds are fixed at white. value1 also fills the stroke, stroke hover,
// focus and accessible stroke; value3 fills both pressed states; value4 fills the link and its
// pressed and selected states; value5 fills the hover; value6 colours the scrollbar thumb, which
// is a WebKit pseudo-element.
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

// Laid out like HALVIK_DARK_RULES, but its compound foregrounds are one fixed non-white colour,
// value4 also sets colorBrandForeground1, and value6 fills colorSubtleBackgroundSelected instead
// of a scrollbar thumb.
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

// Fixed blocks.

const std::string_view TOKYO_LIGHT_BLOCK = text_lines(R"css(
:root,*{
--colorBrandBackgroundSelected:#EB471F!important;
--colorSubtleBackgroundSelected:#FADCD3!important;}
)css");

// Fixed counterpart of the dark Halvik template: it sets a neutral foreground and three red
// palette variables, and gives the scrollbar thumb a fixed colour where the dark template uses
// value6.
const std::string_view HALVIK_LIGHT_BLOCK = text_lines(R"css(
:root,*{
--colorNeutralForeground2:#757575!important;
--colorPaletteRedBackground3:#C02B0A!important;
--colorPaletteRedForeground3:#C02B0A!important;
--colorPaletteRedBorderActive:#C02B0A!important;}
*::-webkit-scrollbar-thumb{background-color:#81AD68!important;}
)css");

// A complete block with no slots. It ends with the header and app-bar selectors of
// STRUCTURAL_RULES but sets only their background colours, leaving header text and border as other
// rules give them.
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

// The fsu dark block: its token values, numbered like TOKEN_SHEET, then
// the colours of its header and app-bar rules.
const std::array<std::string_view, TOKEN_COUNT> FSU_DARK_TOKEN_VALUES{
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
};

namespace {

// constexpr, so colour_literal runs at compile time. The header background and header text repeat
// the texts of table entries 1 and 43; the app-bar colour appears nowhere in the table.
constexpr Rgb FSU_DARK_HEADER_BACKGROUND = colour_literal("#2E0F18");
constexpr Rgb FSU_DARK_HEADER_TEXT = colour_literal("#FAF3ED");
constexpr Rgb FSU_DARK_HEADER_BORDER = colour_literal("#CEB888");
constexpr Rgb FSU_DARK_APP_BAR = colour_literal("#22060E");

}  // namespace

std::string fsu_dark_block() {
    // TOKEN_COUNT is the declared size of FSU_DARK_TOKEN_VALUES, and the same index reads the
    // token's name from TOKEN_SHEET.
    std::vector<ColorToken> tokens;
    tokens.reserve(TOKEN_COUNT);
    for (std::size_t i = 0; i < TOKEN_COUNT; ++i) {
        // The value is copied into a std::string for the ColorToken, while the name is taken from
        // TOKEN_SHEET as it stands.
        tokens.push_back({TOKEN_SHEET[i].name, std::string(FSU_DARK_TOKEN_VALUES[i])});
    }
    // The block opens with two line feeds so that its first rule starts on a fresh line after
    // whatever text it is appended to.
    std::string block = "\n\n";
    push_tokens(block, tokens);
    // The header and app-bar rules follow the tokens, so among equal-weight declarations in the
    // same sheet they come later and win.
    block += structural_rules(FSU_DARK_HEADER_BACKGROUND, FSU_DARK_HEADER_TEXT,
                              FSU_DARK_HEADER_BORDER, FSU_DARK_APP_BAR);
    return block;
}

}  // namespace tavlin::theme
