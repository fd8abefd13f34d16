#pragma once
// Screens the program shows, as the tests expect them: the main menu and the summary of a
// generation.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace korvante::test_support {

// 80 characters: text placed from column col (counted from 1) over base, spaces by default.
inline std::string lineWith(int col, std::string_view text,
                            std::string base = std::string(80, ' ')) {
    base.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return base.substr(0, 80);
}

// An 80-character screen line holding each text at its column (from 1).
inline std::string screenLine(std::initializer_list<std::pair<int, std::string>> texts) {
    std::string line(80, ' ');
    for (const auto& [col, text] : texts)
        line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return line;
}

inline const std::string menuTitle = lineWith(20, "COBOL Screen designer & Code generator");

// The full main menu with its prompt, lines 1 to 25.
inline std::array<std::string, 25> mainMenuLines() {
    std::array<std::string, 25> l;
    l.fill(std::string(80, ' '));
    l[0] = menuTitle;
    l[3] = lineWith(21, "Example of syntax to use", lineWith(10, "F1"));
    l[4] = lineWith(21, "List all existing forms", lineWith(10, "F2"));
    l[5] = lineWith(21, "Copy an existing form to a new form", lineWith(10, "F3"));
    l[6] = lineWith(21, "Load in a form produced by an external Editor", lineWith(10, "F4"));
    l[7] = lineWith(21, "Delete an existing form", lineWith(10, "F5"));
    l[8] = lineWith(21, "Change to Report (132 Col) Mode", lineWith(10, "F6"));
    l[9] = lineWith(21, "Exit", lineWith(10, "Esc"));
    l[11] = lineWith(5, "Enter Form Name to Edit");
    l[15] = lineWith(40, "If you find this program useful please ");
    l[16] = lineWith(40, "send $25 to:");
    l[17] = lineWith(55, "KORVANTE");
    l[18] = lineWith(55, "COBOL Screen designer");
    l[19] = lineWith(55, "& Code generator");
    l[20] = lineWith(55, "Version 1.00");
    return l;
}

// The ten lines a generation ends with, shown from line 3.
inline const std::string summaryLines[] = {
    " ",
    "    FORMOUT  ---  Working Storage layout of Screen",
    "    FORMOUT1 ---  Set up compare tables",
    "    FORMOUT2 ---  Move file data to compare fields",
    "    FORMOUT3 ---  Initialize File names",
    "    FORMOUT4 ---  Move File names to Screen names",
    "    FORMOUT6 ---  Display Complete Screen",
    "    FORMOUT7 ---  Accept Char & Accept Numeric",
    "    FORMOUT8 ---  File Layout",
    "    FORMOUT9 ---  Complete Program",
};

// The note of the example form's sales in the classic dialect, above the summary.
inline const std::string exampleSalesNote =
    "Line 5 col 27: ZZZZ.ZZ-: 4 digits, no sign or point; screen dialect takes it";

// The pause line after the ten lines when the program just generated can be tried; the cursor
// waits after it.
inline const std::string summaryTryPrompt =
    "    F5 tries the program just generated; Enter returns to the menu ";

} // namespace korvante::test_support
