#include "theme/catalogue.hpp"

// The colour sources of the catalogue, as data: the holiday records and
// the college team table. The named themes have theirs in
// named_theme_table.cpp.
namespace tavlin::theme {
namespace {

constexpr std::optional<Rgb> NONE = std::nullopt;

}  // namespace

// colors[0] to colors[13] of each record: the light set, then the dark
// set, each in the roles of HolidaySet.
const std::array<HolidayFamily, 5> HOLIDAY_FAMILIES = {{
    {"halloween", "Halloween", {{
        colour_literal("#FFF8F0"),  // colors[0]  light canvas
        colour_literal("#FFEEDD"),  // colors[1]  light surface
        colour_literal("#241612"),  // colors[2]  light header
        colour_literal("#D95D06"),  // colors[3]  light secondary
        colour_literal("#7A4FA3"),  // colors[4]  light link
        colour_literal("#E85D04"),  // colors[5]  light focus
        colour_literal("#2B1A12"),  // colors[6]  light text
        colour_literal("#0D0A12"),  // colors[7]  dark canvas
        colour_literal("#171020"),  // colors[8]  dark surface
        colour_literal("#1E1030"),  // colors[9]  dark header
        colour_literal("#FF7518"),  // colors[10] dark secondary
        colour_literal("#9BC53D"),  // colors[11] dark link
        colour_literal("#FFB347"),  // colors[12] dark focus
        colour_literal("#F5EFE6"),  // colors[13] dark text
    }}},
    {"thanksgiving", "Thanksgiving", {{
        colour_literal("#FBF3E4"),  // colors[0]  light canvas
        colour_literal("#F5E8CF"),  // colors[1]  light surface
        colour_literal("#6B3410"),  // colors[2]  light header
        colour_literal("#B4551B"),  // colors[3]  light secondary
        colour_literal("#9E2B25"),  // colors[4]  light link
        colour_literal("#B4551B"),  // colors[5]  light focus
        colour_literal("#3B2412"),  // colors[6]  light text
        colour_literal("#1C110A"),  // colors[7]  dark canvas
        colour_literal("#2A1A0F"),  // colors[8]  dark surface
        colour_literal("#3A2410"),  // colors[9]  dark header
        colour_literal("#E07A2F"),  // colors[10] dark secondary
        colour_literal("#E8A04C"),  // colors[11] dark link
        colour_literal("#C96F2E"),  // colors[12] dark focus
        colour_literal("#F3E5D3"),  // colors[13] dark text
    }}},
    {"christmas", "Christmas", {{
        colour_literal("#FDFBF5"),  // colors[0]  light canvas
        colour_literal("#F3EFE2"),  // colors[1]  light surface
        colour_literal("#14532D"),  // colors[2]  light header
        colour_literal("#B91C1C"),  // colors[3]  light secondary
        colour_literal("#166534"),  // colors[4]  light link
        colour_literal("#B45309"),  // colors[5]  light focus
        colour_literal("#26221A"),  // colors[6]  light text
        colour_literal("#0C1F16"),  // colors[7]  dark canvas
        colour_literal("#12291D"),  // colors[8]  dark surface
        colour_literal("#0F2E1F"),  // colors[9]  dark header
        colour_literal("#D7263D"),  // colors[10] dark secondary
        colour_literal("#D9A441"),  // colors[11] dark link
        colour_literal("#D9A441"),  // colors[12] dark focus
        colour_literal("#F1EAD8"),  // colors[13] dark text
    }}},
    {"easter", "Easter", {{
        colour_literal("#FDF6F9"),  // colors[0]  light canvas
        colour_literal("#F3EAF7"),  // colors[1]  light surface
        colour_literal("#7C6BB3"),  // colors[2]  light header
        colour_literal("#C65D8F"),  // colors[3]  light secondary
        colour_literal("#5B8C5A"),  // colors[4]  light link
        colour_literal("#D9A404"),  // colors[5]  light focus
        colour_literal("#3E3550"),  // colors[6]  light text
        colour_literal("#1E1A2E"),  // colors[7]  dark canvas
        colour_literal("#2A2440"),  // colors[8]  dark surface
        colour_literal("#241E3A"),  // colors[9]  dark header
        colour_literal("#F2A7C3"),  // colors[10] dark secondary
        colour_literal("#A7D7A2"),  // colors[11] dark link
        colour_literal("#F6D68A"),  // colors[12] dark focus
        colour_literal("#EFEAF6"),  // colors[13] dark text
    }}},
    {"fourth-of-july", "Fourth of July", {{
        colour_literal("#FBFBFD"),  // colors[0]  light canvas
        colour_literal("#EEF1F8"),  // colors[1]  light surface
        colour_literal("#1B2A6B"),  // colors[2]  light header
        colour_literal("#B22234"),  // colors[3]  light secondary
        colour_literal("#2A4D9B"),  // colors[4]  light link
        colour_literal("#B22234"),  // colors[5]  light focus
        colour_literal("#1C2340"),  // colors[6]  light text
        colour_literal("#0A1128"),  // colors[7]  dark canvas
        colour_literal("#101C3F"),  // colors[8]  dark surface
        colour_literal("#0B1D4A"),  // colors[9]  dark header
        colour_literal("#D62828"),  // colors[10] dark secondary
        colour_literal("#7FB2F0"),  // colors[11] dark link
        colour_literal("#FFD166"),  // colors[12] dark focus
        colour_literal("#F8F9FA"),  // colors[13] dark text
    }}},
}};

// The college team table, one row per line in menu order: key, name,
// nickname, conference, primary, secondary, accent.
const std::array<CollegeTeam, COLLEGE_TEAM_COUNT> COLLEGE_TEAMS = {{
    {"alabama", "Alabama", "Crimson Tide", "SEC", colour_literal("#A60C31"), colour_literal("#FFFFFF"), NONE},
    {"arkansas", "Arkansas", "Razorbacks", "SEC", colour_literal("#9D2235"), colour_literal("#FFFFFF"), NONE},
    {"auburn", "Auburn", "Tigers", "SEC", colour_literal("#0C2340"), colour_literal("#E87722"), NONE},
    {"florida", "Florida", "Gators", "SEC", colour_literal("#0021A5"), colour_literal("#FA4616"), NONE},
    {"georgia", "Georgia", "Bulldogs", "SEC", colour_literal("#BA0C2F"), colour_literal("#000000"), NONE},
    {"kentucky", "Kentucky", "Wildcats", "SEC", colour_literal("#0033A0"), colour_literal("#FFFFFF"), NONE},
    {"lsu", "LSU", "Tigers", "SEC", colour_literal("#461D7C"), colour_literal("#FDD023"), NONE},
    {"ole-miss", "Ole Miss", "Rebels", "SEC", colour_literal("#14213D"), colour_literal("#C4D6E4"), NONE},
    {"mississippi-state", "Mississippi State", "Bulldogs", "SEC", colour_literal("#5D1725"), colour_literal("#FFFFFF"), NONE},
    {"missouri", "Missouri", "Tigers", "SEC", colour_literal("#F1B82D"), colour_literal("#000000"), colour_literal("#8A6508")},
    {"oklahoma", "Oklahoma", "Sooners", "SEC", colour_literal("#841617"), colour_literal("#FDF9D9"), NONE},
    {"south-carolina", "South Carolina", "Gamecocks", "SEC", colour_literal("#73000A"), colour_literal("#000000"), NONE},
    {"tennessee", "Tennessee", "Volunteers", "SEC", colour_literal("#FF8200"), colour_literal("#FFFFFF"), colour_literal("#9E4F00")},
    {"texas", "Texas", "Longhorns", "SEC", colour_literal("#BF5700"), colour_literal("#FFFFFF"), NONE},
    {"texas-am", "Texas A&M", "Aggies", "SEC", colour_literal("#500000"), colour_literal("#FFFFFF"), NONE},
    {"vanderbilt", "Vanderbilt", "Commodores", "SEC", colour_literal("#000000"), colour_literal("#866D4B"), NONE},
    {"illinois", "Illinois", "Fighting Illini", "Big Ten", colour_literal("#FF552E"), colour_literal("#13294B"), colour_literal("#B23418")},
    {"indiana", "Indiana", "Hoosiers", "Big Ten", colour_literal("#990000"), colour_literal("#EDEBEB"), NONE},
    {"iowa", "Iowa", "Hawkeyes", "Big Ten", colour_literal("#000000"), colour_literal("#FFCD00"), NONE},
    {"maryland", "Maryland", "Terrapins", "Big Ten", colour_literal("#E03A3E"), colour_literal("#FFD200"), NONE},
    {"michigan", "Michigan", "Wolverines", "Big Ten", colour_literal("#00274C"), colour_literal("#FFCB05"), NONE},
    {"michigan-state", "Michigan State", "Spartans", "Big Ten", colour_literal("#18453B"), colour_literal("#FFFFFF"), NONE},
    {"minnesota", "Minnesota", "Golden Gophers", "Big Ten", colour_literal("#7A0019"), colour_literal("#FFCC33"), NONE},
    {"nebraska", "Nebraska", "Cornhuskers", "Big Ten", colour_literal("#E41C38"), colour_literal("#F5F1E8"), NONE},
    {"northwestern", "Northwestern", "Wildcats", "Big Ten", colour_literal("#401F68"), colour_literal("#FFFFFF"), NONE},
    {"ohio-state", "Ohio State", "Buckeyes", "Big Ten", colour_literal("#BB0000"), colour_literal("#666666"), NONE},
    {"oregon", "Oregon", "Ducks", "Big Ten", colour_literal("#154733"), colour_literal("#FEE123"), NONE},
    {"penn-state", "Penn State", "Nittany Lions", "Big Ten", colour_literal("#041E42"), colour_literal("#FFFFFF"), NONE},
    {"purdue", "Purdue", "Boilermakers", "Big Ten", colour_literal("#000000"), colour_literal("#CEB888"), NONE},
    {"rutgers", "Rutgers", "Scarlet Knights", "Big Ten", colour_literal("#CC0033"), colour_literal("#FFFFFF"), NONE},
    {"ucla", "UCLA", "Bruins", "Big Ten", colour_literal("#2774AE"), colour_literal("#FFD100"), colour_literal("#174A73")},
    {"usc", "USC", "Trojans", "Big Ten", colour_literal("#990000"), colour_literal("#FFC72C"), NONE},
    {"washington", "Washington", "Huskies", "Big Ten", colour_literal("#33006F"), colour_literal("#B7A57A"), NONE},
    {"wisconsin", "Wisconsin", "Badgers", "Big Ten", colour_literal("#C5050C"), colour_literal("#FFFFFF"), NONE},
    {"boston-college", "Boston College", "Eagles", "ACC", colour_literal("#98002E"), colour_literal("#BC9B6A"), NONE},
    {"california", "California", "Golden Bears", "ACC", colour_literal("#003262"), colour_literal("#FDB515"), NONE},
    {"clemson", "Clemson", "Tigers", "ACC", colour_literal("#F56600"), colour_literal("#522D80"), colour_literal("#A63E00")},
    {"duke", "Duke", "Blue Devils", "ACC", colour_literal("#003087"), colour_literal("#FFFFFF"), NONE},
    {"florida-state", "Florida State", "Seminoles", "ACC", colour_literal("#782F40"), colour_literal("#CEB888"), NONE},
    {"georgia-tech", "Georgia Tech", "Yellow Jackets", "ACC", colour_literal("#003057"), colour_literal("#B3A369"), NONE},
    {"louisville", "Louisville", "Cardinals", "ACC", colour_literal("#C9001F"), colour_literal("#000000"), NONE},
    {"miami", "Miami", "Hurricanes", "ACC", colour_literal("#F47321"), colour_literal("#005030"), colour_literal("#A34A10")},
    {"nc-state", "NC State", "Wolfpack", "ACC", colour_literal("#CC0000"), colour_literal("#000000"), NONE},
    {"north-carolina", "North Carolina", "Tar Heels", "ACC", colour_literal("#4B9CD3"), colour_literal("#13294B"), colour_literal("#13294B")},
    {"pitt", "Pitt", "Panthers", "ACC", colour_literal("#003594"), colour_literal("#FFB81C"), NONE},
    {"smu", "SMU", "Mustangs", "ACC", colour_literal("#0033A0"), colour_literal("#C8102E"), NONE},
    {"stanford", "Stanford", "Cardinal", "ACC", colour_literal("#8C1515"), colour_literal("#FFFFFF"), NONE},
    {"syracuse", "Syracuse", "Orange", "ACC", colour_literal("#D44500"), colour_literal("#000E2F"), colour_literal("#933000")},
    {"virginia", "Virginia", "Cavaliers", "ACC", colour_literal("#232D4B"), colour_literal("#E57200"), NONE},
    {"virginia-tech", "Virginia Tech", "Hokies", "ACC", colour_literal("#861F41"), colour_literal("#E5751F"), NONE},
    {"wake-forest", "Wake Forest", "Demon Deacons", "ACC", colour_literal("#000000"), colour_literal("#9E7E38"), NONE},
    {"arizona", "Arizona", "Wildcats", "Big 12", colour_literal("#0C234B"), colour_literal("#AB0520"), NONE},
    {"arizona-state", "Arizona State", "Sun Devils", "Big 12", colour_literal("#8C1D40"), colour_literal("#FFC627"), NONE},
    {"baylor", "Baylor", "Bears", "Big 12", colour_literal("#154734"), colour_literal("#FFB81C"), NONE},
    {"byu", "BYU", "Cougars", "Big 12", colour_literal("#002E5D"), colour_literal("#FFFFFF"), NONE},
    {"cincinnati", "Cincinnati", "Bearcats", "Big 12", colour_literal("#E00122"), colour_literal("#000000"), NONE},
    {"colorado", "Colorado", "Buffaloes", "Big 12", colour_literal("#000000"), colour_literal("#CFB87C"), NONE},
    {"houston", "Houston", "Cougars", "Big 12", colour_literal("#C8102E"), colour_literal("#FFFFFF"), NONE},
    {"iowa-state", "Iowa State", "Cyclones", "Big 12", colour_literal("#C8102E"), colour_literal("#F1C40D"), NONE},
    {"kansas", "Kansas", "Jayhawks", "Big 12", colour_literal("#0051BA"), colour_literal("#E8000D"), NONE},
    {"kansas-state", "Kansas State", "Wildcats", "Big 12", colour_literal("#512888"), colour_literal("#D1D1D1"), NONE},
    {"oklahoma-state", "Oklahoma State", "Cowboys", "Big 12", colour_literal("#FF7300"), colour_literal("#000000"), colour_literal("#B34F00")},
    {"tcu", "TCU", "Horned Frogs", "Big 12", colour_literal("#4D1979"), colour_literal("#FFFFFF"), NONE},
    {"texas-tech", "Texas Tech", "Red Raiders", "Big 12", colour_literal("#E90802"), colour_literal("#000000"), NONE},
    {"ucf", "UCF", "Knights", "Big 12", colour_literal("#000000"), colour_literal("#BA9B37"), NONE},
    {"utah", "Utah", "Utes", "Big 12", colour_literal("#CC0000"), colour_literal("#FFFFFF"), NONE},
    {"west-virginia", "West Virginia", "Mountaineers", "Big 12", colour_literal("#002855"), colour_literal("#EAAA00"), NONE},
    {"notre-dame", "Notre Dame", "Fighting Irish", "Independent", colour_literal("#0C2340"), colour_literal("#AE9142"), NONE},
}};

}  // namespace tavlin::theme
