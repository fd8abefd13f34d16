/*
 * Supplies fixed test input as two independent inline constants, so test sources that include it
 * share one copy of each: form rows without line ends, and one text whose lines each end in a
 * newline.
 */
#pragma once
// The example form (three fields at column 27) and a short skeleton that holds every
// directive the complete program of a form with a data file needs.

#include <string>

namespace korvante::test_support {

// Each label is padded to 26 characters so that its picture starts at column 27; the 45 X's
// therefore end at column 71, and ZZZZ.ZZ- fills columns 27 to 34. Rows are not padded to 80.
inline const std::string exampleRows[] = {
    " Customer No              999999",
    " Customer Name            " + std::string(45, 'X'),
    " Sales                    ZZZZ.ZZ-",
};

// The adjacent literals join into one string, so each piece needs its own \n or two directives
// would run together on one line.
inline constexpr const char* fileDirectivesSkeleton = "INSERT PROGRAM-ID\n"
                                                      "INSERT FILE ASSIGN\n"
                                                      "INSERT FILE KEY ASSIGN\n"
                                                      "INSERT OPEN FILE-NAME\n"
                                                      "INSERT OPEN-OUT FILE-NAME\n"
                                                      "INSERT CLOSE FILE-NAME\n"
                                                      "INSERT WRITE FILE-NAME-REC\n"
                                                      "INSERT REWRITE FILE-NAME-REC\n"
                                                      "INSERT DELETE FILE-NAME RECORD.\n"
                                                      "INSERT LOW-VALUES RECORD-KEY\n"
                                                      "INSERT READ-NEXT FILE-NAME\n"
                                                      " PROCEDURE DIVISION.\n"
                                                      "*  MAIN LOGIC\n"
                                                      "     PERFORM P-7000-ENTER-DATA\n";

} // namespace korvante::test_support
