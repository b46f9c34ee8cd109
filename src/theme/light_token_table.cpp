/*
 * Defines the light recipe of each of the 108 tokens as a compile-time table, exposed through
 * LIGHT_TOKEN_RECIPES. An entry names one of the LightColour inputs directly, derives one with
 * tint or shade, may append a two-digit suffix to a colour, or gives fixed text such as
 * "transparent" or "#FFFFFF". Row position alone decides which token a recipe belongs to.
 */
#include "theme/light_token_table.hpp"

namespace tavlin::theme {
namespace {

using namespace recipe;
// One alias per LightColour value, all eleven, so the recipes read short. The Rgb each alias
// stands for is set by its position in the colour array that build_light_tokens passes in.
constexpr LightColour brand = LightColour::brand;
constexpr LightColour second = LightColour::second;
constexpr LightColour link = LightColour::link;
constexpr LightColour compound = LightColour::compound;
constexpr LightColour canvas = LightColour::canvas;
constexpr LightColour surface = LightColour::surface;
constexpr LightColour foreground1 = LightColour::foreground1;
constexpr LightColour foreground2 = LightColour::foreground2;
constexpr LightColour foreground3 = LightColour::foreground3;
constexpr LightColour foreground4 = LightColour::foreground4;
constexpr LightColour disabled_foreground = LightColour::disabled_foreground;

// Numbered like TOKEN_NAMES.
constexpr std::array<TokenRecipe<LightColour>, TOKEN_COUNT> RECIPES{{
    /*   1 */ surface,
    /*   2 */ canvas,
    /*   3 */ tint(brand, 0.86),
    /*   4 */ tint(brand, 0.90),
    /*   5 */ canvas,
    /*   6 */ surface,
    /*   7 */ tint(brand, 0.90),
    /*   8 */ canvas,
    /*   9 */ canvas,
    /*  10 */ tint(brand, 0.90),
    /*  11 */ tint(brand, 0.84),
    /*  12 */ tint(brand, 0.90),
    /*  13 */ tint(surface, 0.50),
    /*  14 */ canvas,
    /*  15 */ tint(brand, 0.90),
    /*  16 */ canvas,
    /*  17 */ tint(brand, 0.86),
    /*  18 */ tint(brand, 0.80),
    /*  19 */ tint(brand, 0.72),
    /*  20 */ tint(brand, 0.80),
    /*  21 */ surface,
    /*  22 */ canvas,
    /*  23 */ brand,
    /*  24 */ tint(brand, 0.12),
    /*  25 */ shade(brand, 0.82),
    /*  26 */ tint(brand, 0.12),
    /*  27 */ tint(brand, 0.60),
    /*  28 */ surface,
    /*  29 */ surface + "CC",
    /*  30 */ surface + "99",
    /*  31 */ surface,
    /*  32 */ tint(surface, 0.40),
    /*  33 */ canvas,
    /*  34 */ "transparent",
    /*  35 */ canvas,
    /*  36 */ tint(brand, 0.88),
    /*  37 */ tint(brand, 0.90),
    /*  38 */ "transparent",
    /*  39 */ brand + "14",
    /*  40 */ brand + "1F",
    /*  41 */ brand + "29",
    /*  42 */ "#00000066",
    /*  43 */ foreground1,
    /*  44 */ foreground2,
    /*  45 */ shade(brand, 0.70),
    /*  46 */ shade(brand, 0.55),
    /*  47 */ shade(brand, 0.70),
    /*  48 */ foreground3,
    /*  49 */ foreground4,
    /*  50 */ disabled_foreground,
    /*  51 */ "#FFFFFF",
    /*  52 */ "#FFFFFF",
    /*  53 */ "#FFFFFF",
    /*  54 */ "#FFFFFF",
    /*  55 */ "#FFFFFF",
    /*  56 */ tint(second, 0.55),
    /*  57 */ "#FFFFFF",
    /*  58 */ tint(second, 0.40),
    /*  59 */ tint(second, 0.55),
    /*  60 */ "#FFFFFF",
    /*  61 */ brand,
    /*  62 */ tint(brand, 0.12),
    /*  63 */ shade(brand, 0.82),
    /*  64 */ shade(brand, 0.88),
    /*  65 */ tint(brand, 0.90),
    /*  66 */ tint(brand, 0.84),
    /*  67 */ tint(brand, 0.78),
    /*  68 */ brand,
    /*  69 */ surface,
    /*  70 */ canvas,
    /*  71 */ tint(brand, 0.88),
    /*  72 */ surface,
    /*  73 */ brand,
    /*  74 */ shade(brand, 0.85),
    /*  75 */ link,
    /*  76 */ shade(link, 0.85),
    /*  77 */ shade(link, 0.70),
    /*  78 */ link,
    /*  79 */ second,
    /*  80 */ tint(second, 0.35),
    /*  81 */ compound,
    /*  82 */ tint(compound, 0.10),
    /*  83 */ shade(compound, 0.85),
    /*  84 */ compound,
    /*  85 */ shade(compound, 0.88),
    /*  86 */ shade(compound, 0.75),
    /*  87 */ compound,
    /*  88 */ compound,
    /*  89 */ shade(compound, 0.85),
    /*  90 */ tint(second, 0.10),
    /*  91 */ shade(second, 0.90),
    /*  92 */ shade(second, 0.80),
    /*  93 */ second,
    /*  94 */ tint(brand, 0.72),
    /*  95 */ canvas,
    /*  96 */ compound,
    /*  97 */ shade(compound, 0.88),
    /*  98 */ compound,
    /*  99 */ tint(brand, 0.70),
    /* 100 */ "#FFFFFF",
    /* 101 */ brand + "29",
    /* 102 */ brand + "3D",
    /* 103 */ "transparent",
    /* 104 */ "transparent",
    /* 105 */ "#FFFFFF",
    /* 106 */ compound,
    /* 107 */ shade(brand, 0.60) + "40",
    /* 108 */ shade(brand, 0.60) + "59",
}};

}  // namespace

// Rows stay in TOKEN_NAMES order, so moving, adding or removing a row shifts every later token
// onto another recipe.
const std::array<TokenRecipe<LightColour>, TOKEN_COUNT> LIGHT_TOKEN_RECIPES = RECIPES;

}  // namespace tavlin::theme
