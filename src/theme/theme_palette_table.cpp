#include "theme/theme_palette.hpp"

// The fixed palettes of the named themes and the holiday records.
namespace tavlin::theme {

// Fields: deep, brand, secondary, link, compound, on_brand.
const ThemePalette FSU_PALETTE = {
    colour_literal("#571F2E"), colour_literal("#782F40"), colour_literal("#CEB888"),
    colour_literal("#782F40"), colour_literal("#782F40"), colour_literal("#FAF3ED"),
};
const ThemePalette HALVIK_PALETTE = {
    colour_literal("#003C4E"), colour_literal("#003C4E"), colour_literal("#84754E"),
    colour_literal("#007A33"), colour_literal("#007A33"), colour_literal("#FFFFFF"),
};
const ThemePalette TOKYO_PALETTE = {
    colour_literal("#12162B"), colour_literal("#165E83"), colour_literal("#EB471F"),
    colour_literal("#165E83"), colour_literal("#165E83"), colour_literal("#FFFFFF"),
};

// colors[0] to colors[13] of each record: the light set (canvas, surface,
// header, secondary, link, focus, text), then the dark set in the same
// roles.
const std::array<HolidayFamily, 5> HOLIDAY_FAMILIES = {{
    {"halloween", "Halloween", {{
        colour_literal("#FFF8F0"),  // colors[0]
        colour_literal("#FFEEDD"),  // colors[1]
        colour_literal("#241612"),  // colors[2]
        colour_literal("#D95D06"),  // colors[3]
        colour_literal("#7A4FA3"),  // colors[4]
        colour_literal("#E85D04"),  // colors[5]
        colour_literal("#2B1A12"),  // colors[6]
        colour_literal("#0D0A12"),  // colors[7]
        colour_literal("#171020"),  // colors[8]
        colour_literal("#1E1030"),  // colors[9]
        colour_literal("#FF7518"),  // colors[10]
        colour_literal("#9BC53D"),  // colors[11]
        colour_literal("#FFB347"),  // colors[12]
        colour_literal("#F5EFE6"),  // colors[13]
    }}},
    {"thanksgiving", "Thanksgiving", {{
        colour_literal("#FBF3E4"),  // colors[0]
        colour_literal("#F5E8CF"),  // colors[1]
        colour_literal("#6B3410"),  // colors[2]
        colour_literal("#B4551B"),  // colors[3]
        colour_literal("#9E2B25"),  // colors[4]
        colour_literal("#B4551B"),  // colors[5]
        colour_literal("#3B2412"),  // colors[6]
        colour_literal("#1C110A"),  // colors[7]
        colour_literal("#2A1A0F"),  // colors[8]
        colour_literal("#3A2410"),  // colors[9]
        colour_literal("#E07A2F"),  // colors[10]
        colour_literal("#E8A04C"),  // colors[11]
        colour_literal("#C96F2E"),  // colors[12]
        colour_literal("#F3E5D3"),  // colors[13]
    }}},
    {"christmas", "Christmas", {{
        colour_literal("#FDFBF5"),  // colors[0]
        colour_literal("#F3EFE2"),  // colors[1]
        colour_literal("#14532D"),  // colors[2]
        colour_literal("#B91C1C"),  // colors[3]
        colour_literal("#166534"),  // colors[4]
        colour_literal("#B45309"),  // colors[5]
        colour_literal("#26221A"),  // colors[6]
        colour_literal("#0C1F16"),  // colors[7]
        colour_literal("#12291D"),  // colors[8]
        colour_literal("#0F2E1F"),  // colors[9]
        colour_literal("#D7263D"),  // colors[10]
        colour_literal("#D9A441"),  // colors[11]
        colour_literal("#D9A441"),  // colors[12]
        colour_literal("#F1EAD8"),  // colors[13]
    }}},
    {"easter", "Easter", {{
        colour_literal("#FDF6F9"),  // colors[0]
        colour_literal("#F3EAF7"),  // colors[1]
        colour_literal("#7C6BB3"),  // colors[2]
        colour_literal("#C65D8F"),  // colors[3]
        colour_literal("#5B8C5A"),  // colors[4]
        colour_literal("#D9A404"),  // colors[5]
        colour_literal("#3E3550"),  // colors[6]
        colour_literal("#1E1A2E"),  // colors[7]
        colour_literal("#2A2440"),  // colors[8]
        colour_literal("#241E3A"),  // colors[9]
        colour_literal("#F2A7C3"),  // colors[10]
        colour_literal("#A7D7A2"),  // colors[11]
        colour_literal("#F6D68A"),  // colors[12]
        colour_literal("#EFEAF6"),  // colors[13]
    }}},
    {"fourth-of-july", "Fourth of July", {{
        colour_literal("#FBFBFD"),  // colors[0]
        colour_literal("#EEF1F8"),  // colors[1]
        colour_literal("#1B2A6B"),  // colors[2]
        colour_literal("#B22234"),  // colors[3]
        colour_literal("#2A4D9B"),  // colors[4]
        colour_literal("#B22234"),  // colors[5]
        colour_literal("#1C2340"),  // colors[6]
        colour_literal("#0A1128"),  // colors[7]
        colour_literal("#101C3F"),  // colors[8]
        colour_literal("#0B1D4A"),  // colors[9]
        colour_literal("#D62828"),  // colors[10]
        colour_literal("#7FB2F0"),  // colors[11]
        colour_literal("#FFD166"),  // colors[12]
        colour_literal("#F8F9FA"),  // colors[13]
    }}},
}};

}  // namespace tavlin::theme
