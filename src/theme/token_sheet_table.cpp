/*
 * Fills the 108-row recipe table, in which each row names one design token and gives a dark recipe
 * over DarkColour and a light recipe over LightColour. With recipe's names in scope, tint, shade,
 * mix, best_text_on and + build TokenRecipe values instead of colours, so a row only records what
 * to do. tokens_of in variant_sheets.cpp later runs token_value on one column against a sheet's
 * colour array. Because ROWS is constexpr, a mix whose inner tint names another colour, or alpha
 * digits that are not exactly two, throws during constant evaluation and stops the build.
 */
#include "theme/token_sheet.hpp"

namespace tavlin::theme {
namespace {

using namespace recipe;

// The colours of the dark column.
constexpr DarkColour B = DarkColour::B;
// R is the raised colour. It is used as is by rows 37, 56, 59, 61 and 68, shaded 0.80 in rows 57
// and 63, and tinted 0.12 in row 62. build_dark_variant passes tint(B, 0.18) as R, so in its
// sheets R equals the value of row 21.
constexpr DarkColour R = DarkColour::R;
// A, the accent as given, feeds only the compound brand rows 81 to 86: as is, tinted 0.12 on
// hover, shaded 0.85 when pressed, and best_text_on(A) for all three foreground states.
constexpr DarkColour A = DarkColour::A;
constexpr DarkColour L = DarkColour::L;
// W is the accent unless the accent's luminance is below 0.03, in which case it becomes tint(B,
// 0.60); an accent with luminance 0.02, for example, is swapped out. W supplies rows 79, 80, 87 to
// 89, 93, 96 to 98 and 106.
constexpr DarkColour W = DarkColour::W;
// V is the accent, or R when the accent's luminance is above 0.80. It fills rows 64 and 69 to 72,
// tinted 0.12 for hover and shaded 0.85 when pressed. V is index 5, so the dark colour array must
// hold six entries or colours.at throws std::out_of_range.
constexpr DarkColour V = DarkColour::V;

// The colours of the light column.
constexpr LightColour brand = LightColour::brand;
constexpr LightColour second = LightColour::second;
// link feeds only rows 75 to 78, shaded 0.85 for hover and 0.70 when pressed.
constexpr LightColour link = LightColour::link;
// compound is used as is in rows 81, 84, 87, 88, 96, 98 and 106, and shaded 0.85, 0.88 or 0.75 in
// rows 83, 85, 86, 89 and 97. Row 82 is the one tint of it, by 0.10.
constexpr LightColour compound = LightColour::compound;
// canvas is the light value of rows 2, 5, 8, 9, 14, 16, 22, 33, 35, 70 and 95; many of these are
// plain B or a shade of B in the dark column.
constexpr LightColour canvas = LightColour::canvas;
// surface is used as is in rows 1, 6, 21, 28, 31, 69 and 72, and tinted 0.50 and 0.40 in rows 13
// and 32. In row 29, surface + "CC" is a Colour recipe whose text is CC, so token_value writes
// surface's #RRGGBB followed by CC.
constexpr LightColour surface = LightColour::surface;
// foreground1 to foreground4 and disabled_foreground each fill a single light row: 43, 44, 48, 49
// and 50. Their dark counterparts are tint(B, 0.93), 0.84, 0.68, 0.55 and the disabled mix. Rows
// 45 to 47 use shades of brand instead.
constexpr LightColour foreground1 = LightColour::foreground1;
constexpr LightColour foreground2 = LightColour::foreground2;
constexpr LightColour foreground3 = LightColour::foreground3;
constexpr LightColour foreground4 = LightColour::foreground4;
// disabled_foreground is index 10, so the light colour array must hold eleven entries or
// colours.at throws std::out_of_range.
constexpr LightColour disabled_foreground = LightColour::disabled_foreground;

// One row per token, numbered in sheet order: name, dark value, light value.
constexpr std::array<TokenRow, TOKEN_COUNT> ROWS{{
    /*   1 */ {"--colorNeutralBackground1",                    shade(B, 0.55),               surface},
    /*   2 */ {"--colorNeutralBackground1Hover",               shade(B, 0.80),               canvas},
    /*   3 */ {"--colorNeutralBackground1Pressed",             B,                            tint(brand, 0.86)},
    /*   4 */ {"--colorNeutralBackground1Selected",            B,                            tint(brand, 0.90)},
    /*   5 */ {"--colorNeutralBackground2",                    shade(B, 0.68),               canvas},
    /*   6 */ {"--colorNeutralBackground2Hover",               B,                            surface},
    /*   7 */ {"--colorNeutralBackground2Pressed",             tint(B, 0.10),                tint(brand, 0.90)},
    /*   8 */ {"--colorNeutralBackground2Selected",            B,                            canvas},
    /*   9 */ {"--colorNeutralBackground3",                    B,                            canvas},
    /*  10 */ {"--colorNeutralBackground3Hover",               tint(B, 0.10),                tint(brand, 0.90)},
    /*  11 */ {"--colorNeutralBackground3Pressed",             tint(B, 0.18),                tint(brand, 0.84)},
    /*  12 */ {"--colorNeutralBackground3Selected",            tint(B, 0.10),                tint(brand, 0.90)},
    /*  13 */ {"--colorNeutralBackground4",                    shade(B, 0.80),               tint(surface, 0.50)},
    /*  14 */ {"--colorNeutralBackground4Hover",               B,                            canvas},
    /*  15 */ {"--colorNeutralBackground4Pressed",             tint(B, 0.10),                tint(brand, 0.90)},
    /*  16 */ {"--colorNeutralBackground4Selected",            B,                            canvas},
    /*  17 */ {"--colorNeutralBackground5",                    tint(B, 0.10),                tint(brand, 0.86)},
    /*  18 */ {"--colorNeutralBackground5Hover",               tint(B, 0.18),                tint(brand, 0.80)},
    /*  19 */ {"--colorNeutralBackground5Pressed",             tint(B, 0.26),                tint(brand, 0.72)},
    /*  20 */ {"--colorNeutralBackground5Selected",            tint(B, 0.18),                tint(brand, 0.80)},
    /*  21 */ {"--colorNeutralBackground6",                    tint(B, 0.18),                surface},
    /*  22 */ {"--colorNeutralBackgroundDisabled",             shade(B, 0.55),               canvas},
    /*  23 */ {"--colorNeutralBackgroundInverted",             tint(B, 0.90),                brand},
    /*  24 */ {"--colorNeutralBackgroundInvertedHover",        tint(B, 0.84),                tint(brand, 0.12)},
    /*  25 */ {"--colorNeutralBackgroundInvertedPressed",      tint(B, 0.76),                shade(brand, 0.82)},
    /*  26 */ {"--colorNeutralBackgroundInvertedSelected",     tint(B, 0.84),                tint(brand, 0.12)},
    /*  27 */ {"--colorNeutralBackgroundInvertedDisabled",     B,                            tint(brand, 0.60)},
    /*  28 */ {"--colorNeutralBackgroundStatic",               tint(B, 0.90),                surface},
    /*  29 */ {"--colorNeutralBackgroundAlpha",                shade(B, 0.55) + "CC",        surface + "CC"},
    /*  30 */ {"--colorNeutralBackgroundAlpha2",               shade(B, 0.55) + "99",        surface + "99"},
    /*  31 */ {"--colorNeutralCardBackground",                 shade(B, 0.80),               surface},
    /*  32 */ {"--colorNeutralCardBackgroundHover",            B,                            tint(surface, 0.40)},
    /*  33 */ {"--colorNeutralCardBackgroundDisabled",         shade(B, 0.55),               canvas},
    /*  34 */ {"--colorSubtleBackground",                      "transparent",                "transparent"},
    /*  35 */ {"--colorSubtleBackgroundHover",                 B,                            canvas},
    /*  36 */ {"--colorSubtleBackgroundPressed",               tint(B, 0.10),                tint(brand, 0.88)},
    /*  37 */ {"--colorSubtleBackgroundSelected",              R,                            tint(brand, 0.90)},
    /*  38 */ {"--colorTransparentBackground",                 "transparent",                "transparent"},
    /*  39 */ {"--colorTransparentBackgroundHover",            "#FFFFFF14",                  brand + "14"},
    /*  40 */ {"--colorTransparentBackgroundPressed",          "#FFFFFF1F",                  brand + "1F"},
    /*  41 */ {"--colorTransparentBackgroundSelected",         "#FFFFFF29",                  brand + "29"},
    /*  42 */ {"--colorBackgroundOverlay",                     "#00000080",                  "#00000066"},
    /*  43 */ {"--colorNeutralForeground1",                    tint(B, 0.93),                foreground1},
    /*  44 */ {"--colorNeutralForeground2",                    tint(B, 0.84),                foreground2},
    /*  45 */ {"--colorNeutralForeground2Hover",               tint(B, 0.93),                shade(brand, 0.70)},
    /*  46 */ {"--colorNeutralForeground2Pressed",             tint(B, 0.88),                shade(brand, 0.55)},
    /*  47 */ {"--colorNeutralForeground2Selected",            tint(B, 0.93),                shade(brand, 0.70)},
    /*  48 */ {"--colorNeutralForeground3",                    tint(B, 0.68),                foreground3},
    /*  49 */ {"--colorNeutralForeground4",                    tint(B, 0.55),                foreground4},
    /*  50 */ {"--colorNeutralForegroundDisabled",             mix(tint(B, 0.42), B, 0.35),  disabled_foreground},
    /*  51 */ {"--colorNeutralForegroundOnBrand",              "#FFFFFF",                    "#FFFFFF"},
    /*  52 */ {"--colorNeutralForegroundInverted",             shade(B, 0.60),               "#FFFFFF"},
    /*  53 */ {"--colorNeutralForegroundInvertedHover",        shade(B, 0.45),               "#FFFFFF"},
    /*  54 */ {"--colorNeutralForegroundInvertedPressed",      shade(B, 0.32),               "#FFFFFF"},
    /*  55 */ {"--colorNeutralForegroundInvertedSelected",     shade(B, 0.60),               "#FFFFFF"},
    /*  56 */ {"--colorNeutralForegroundInvertedLink",         R,                            tint(second, 0.55)},
    /*  57 */ {"--colorNeutralForegroundInvertedLinkHover",    shade(R, 0.80),               "#FFFFFF"},
    /*  58 */ {"--colorNeutralForegroundInvertedLinkPressed",  shade(B, 0.60),               tint(second, 0.40)},
    /*  59 */ {"--colorNeutralForegroundInvertedLinkSelected", R,                            tint(second, 0.55)},
    /*  60 */ {"--colorNeutralForegroundStaticInverted",       tint(B, 0.93),                "#FFFFFF"},
    /*  61 */ {"--colorBrandBackground",                       R,                            brand},
    /*  62 */ {"--colorBrandBackgroundHover",                  tint(R, 0.12),                tint(brand, 0.12)},
    /*  63 */ {"--colorBrandBackgroundPressed",                shade(R, 0.80),               shade(brand, 0.82)},
    /*  64 */ {"--colorBrandBackgroundSelected",               V,                            shade(brand, 0.88)},
    /*  65 */ {"--colorBrandBackground2",                      shade(B, 0.68),               tint(brand, 0.90)},
    /*  66 */ {"--colorBrandBackground2Hover",                 shade(B, 0.80),               tint(brand, 0.84)},
    /*  67 */ {"--colorBrandBackground2Pressed",               B,                            tint(brand, 0.78)},
    /*  68 */ {"--colorBrandBackground3",                      R,                            brand},
    /*  69 */ {"--colorBrandBackgroundInverted",               V,                            surface},
    /*  70 */ {"--colorBrandBackgroundInvertedHover",          tint(V, 0.12),                canvas},
    /*  71 */ {"--colorBrandBackgroundInvertedPressed",        shade(V, 0.85),               tint(brand, 0.88)},
    /*  72 */ {"--colorBrandBackgroundInvertedSelected",       V,                            surface},
    /*  73 */ {"--colorBrandForeground1",                      L,                            brand},
    /*  74 */ {"--colorBrandForeground2",                      shade(L, 0.85),               shade(brand, 0.85)},
    /*  75 */ {"--colorBrandForegroundLink",                   L,                            link},
    /*  76 */ {"--colorBrandForegroundLinkHover",              tint(L, 0.15),                shade(link, 0.85)},
    /*  77 */ {"--colorBrandForegroundLinkPressed",            L,                            shade(link, 0.70)},
    /*  78 */ {"--colorBrandForegroundLinkSelected",           L,                            link},
    /*  79 */ {"--colorBrandStroke1",                          W,                            second},
    /*  80 */ {"--colorBrandStroke2",                          W,                            tint(second, 0.35)},
    /*  81 */ {"--colorCompoundBrandBackground",               A,                            compound},
    /*  82 */ {"--colorCompoundBrandBackgroundHover",          tint(A, 0.12),                tint(compound, 0.10)},
    /*  83 */ {"--colorCompoundBrandBackgroundPressed",        shade(A, 0.85),               shade(compound, 0.85)},
    /*  84 */ {"--colorCompoundBrandForeground1",              best_text_on(A),              compound},
    /*  85 */ {"--colorCompoundBrandForeground1Hover",         best_text_on(A),              shade(compound, 0.88)},
    /*  86 */ {"--colorCompoundBrandForeground1Pressed",       best_text_on(A),              shade(compound, 0.75)},
    /*  87 */ {"--colorCompoundBrandStroke",                   W,                            compound},
    /*  88 */ {"--colorCompoundBrandStrokeHover",              W,                            compound},
    /*  89 */ {"--colorCompoundBrandStrokePressed",            shade(W, 0.85),               shade(compound, 0.85)},
    /*  90 */ {"--colorNeutralStroke1",                        tint(B, 0.38),                tint(second, 0.10)},
    /*  91 */ {"--colorNeutralStroke1Hover",                   tint(B, 0.48),                shade(second, 0.90)},
    /*  92 */ {"--colorNeutralStroke1Pressed",                 tint(B, 0.30),                shade(second, 0.80)},
    /*  93 */ {"--colorNeutralStroke1Selected",                shade(W, 0.85),               second},
    /*  94 */ {"--colorNeutralStroke2",                        tint(B, 0.18),                tint(brand, 0.72)},
    /*  95 */ {"--colorNeutralStroke3",                        B,                            canvas},
    /*  96 */ {"--colorNeutralStrokeAccessible",               W,                            compound},
    /*  97 */ {"--colorNeutralStrokeAccessibleHover",          tint(W, 0.15),                shade(compound, 0.88)},
    /*  98 */ {"--colorNeutralStrokeAccessibleSelected",       shade(W, 0.85),               compound},
    /*  99 */ {"--colorNeutralStrokeDisabled",                 mix(tint(B, 0.30), B, 0.40),  tint(brand, 0.70)},
    /* 100 */ {"--colorNeutralStrokeOnBrand",                  "#FFFFFF",                    "#FFFFFF"},
    /* 101 */ {"--colorNeutralStrokeAlpha",                    "#FFFFFF29",                  brand + "29"},
    /* 102 */ {"--colorNeutralStrokeAlpha2",                   "#FFFFFF3D",                  brand + "3D"},
    /* 103 */ {"--colorTransparentStroke",                     "transparent",                "transparent"},
    /* 104 */ {"--colorTransparentStrokeDisabled",             "transparent",                "transparent"},
    /* 105 */ {"--colorStrokeFocus1",                          "#FFFFFF",                    "#FFFFFF"},
    /* 106 */ {"--colorStrokeFocus2",                          W,                            compound},
    /* 107 */ {"--colorShadowAmbient",                         "#00000073",                  shade(brand, 0.60) + "40"},
    /* 108 */ {"--colorShadowKey",                             "#0000008C",                  shade(brand, 0.60) + "59"},
}};

}  // namespace

// The extern declaration gives other files access to TOKEN_SHEET, a copy of ROWS. TokenRecipe has
// no default constructor, so ROWS compiles only with exactly TOKEN_COUNT rows. Rows must stay in
// sheet order, because tokens_of emits them in array order. Row 50's mix(tint(B, 0.42), B, 0.35)
// is stored as one TintMixedBack recipe with factor 0.42 and mix_back 0.35, which
// apply_recipe_step turns into that mix at run time.
const std::array<TokenRow, TOKEN_COUNT> TOKEN_SHEET = ROWS;

}  // namespace tavlin::theme
