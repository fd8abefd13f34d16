// Any 132 bytes as a form row, scanned at both widths: the items must tile the row and
// each must be what its kind says it is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "generator/row_scanner.h"

namespace korvante::fuzz {
namespace {

// Turns each fuzz input into a row number from 1 to 20 and a 132-column row, then checks the scans
// of that row at widths 80 and 132 against the row itself. checkRow settles blankness first, then
// walks the items with a running column and running ordinals, handing each item to checkItem for
// what can be judged without its neighbours. Nothing is kept from one input to the next.
constexpr std::size_t rowLength = 132;

bool isPicture(char c) {
    return c == 'Z' || c == '9' || c == '-' || c == '.' || c == ',';
}

void checkItem(const FormItem& item, const std::string& row, int rowNumber, const auto& where) {
    const auto d = [&] {
        return where() + " item at " + std::to_string(item.startColumn) + " \"" + shown(item.text) +
               "\"";
    };
    FUZZ_CHECK(item.length() > 0, d());
    // startColumn counts from 1, so column 1 is compared at offset 0. An item reaching past the
    // width can still pass here; the end column in checkRow catches it.
    FUZZ_CHECK(row.compare(static_cast<std::size_t>(item.startColumn - 1), item.text.size(),
                           item.text) == 0,
               d());
    const bool allEqual =
        std::all_of(item.text.begin(), item.text.end(), [&](char c) { return c == item.text[0]; });
    switch (item.kind) {
    case ItemKind::Literal:
        // Mixed text is limited to 17 characters and a run of one repeated character to 99, so 120
        // dashes must come back as at least two items.
        FUZZ_CHECK(item.length() <= 17 || (allEqual && item.length() <= 99), d());
        FUZZ_CHECK(item.rowNumber == 0 && item.fieldOrdinal == 0 && item.kindOrdinal == 0, d());
        break;
    case ItemKind::Alphanumeric:
        FUZZ_CHECK(item.text.find_first_not_of('X') == std::string::npos, d());
        FUZZ_CHECK(item.length() <= 99, d());
        break;
    case ItemKind::Numeric: {
        FUZZ_CHECK(item.text[0] == 'Z' || item.text[0] == '9', d());
        FUZZ_CHECK(std::all_of(item.text.begin(), item.text.end(), isPicture), d());
        const auto count = [&](char c) {
            return static_cast<int>(std::count(item.text.begin(), item.text.end(), c));
        };
        FUZZ_CHECK(item.minusCount == count('-') && item.commaCount == count(','), d());
        FUZZ_CHECK(item.integerLength >= 1 && item.integerLength <= 40, d());
        FUZZ_CHECK(item.integerLength <= item.length(), d());
        FUZZ_CHECK(item.decimalPlaces >= 0 && item.decimalPlaces < item.length(), d());
        if (count('.') == 0) FUZZ_CHECK(item.decimalPlaces == 0, d());
        break;
    }
    }
    if (item.isField()) {
        FUZZ_CHECK(item.rowNumber == rowNumber, d());
        FUZZ_CHECK(item.fieldOrdinal >= 1 && item.fieldOrdinal <= 99, d());
        // An X field followed by a 9 field gives the second one fieldOrdinal 2 but kindOrdinal 1;
        // the default name takes the latter, so in row 7 it is N07-01.
        FUZZ_CHECK(item.kindOrdinal >= 1 && item.kindOrdinal <= item.fieldOrdinal, d());
        const std::string name(item.defaultName().view());
        const std::string expected = std::string(item.kind == ItemKind::Numeric ? "N" : "C") +
                                     twoDigits(static_cast<unsigned>(rowNumber)) + "-" +
                                     twoDigits(static_cast<unsigned>(item.kindOrdinal));
        FUZZ_CHECK(name == padded(expected, 18), d() + " name \"" + name + "\"");
    }
}

void checkRow(const std::string& row, int rowNumber, int width) {
    const ScannedRow scanned = scanRow(row, rowNumber, width);
    const auto where = [&] {
        return "width " + std::to_string(width) + " row \"" + shown(row) + "\"";
    };
    // Blankness covers all 132 columns at either width: with a single mark in column 100, the scan
    // at width 80 must still say not blank and tile columns 1 to 80.
    const bool blank = row.find_first_not_of(' ') == std::string::npos;
    FUZZ_CHECK(scanned.blank == blank, where());
    if (blank) {
        FUZZ_CHECK(scanned.items.empty(), where());
        return;
    }
    int column = 1;
    int fields = 0;
    int ofKind[3] = {0, 0, 0};
    for (const FormItem& item : scanned.items) {
        FUZZ_CHECK(item.startColumn == column,
                   where() + ": gap or overlap at column " + std::to_string(column));
        checkItem(item, row, rowNumber, where);
        if (item.isField()) {
            FUZZ_CHECK(item.fieldOrdinal == ++fields, where());
            FUZZ_CHECK(item.kindOrdinal == ++ofKind[static_cast<int>(item.kind)], where());
        }
        column += item.length();
    }
    FUZZ_CHECK(column == width + 1, where() + ": items end at " + std::to_string(column - 1));
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the row number; the rest, cut or space-filled, is the row.
    const int rowNumber = size > 0 ? data[0] % 20 + 1 : 1;
    std::string row(korvante::fuzz::rowLength, ' ');
    // Byte 0 is spent on the row number, so byte i lands in column i. An input of one byte or none
    // leaves a blank row.
    for (std::size_t i = 1; i < size && i <= korvante::fuzz::rowLength; ++i)
        row[i - 1] = static_cast<char>(data[i]);
    korvante::fuzz::checkRow(row, rowNumber, 80);
    korvante::fuzz::checkRow(row, rowNumber, 132);
    return 0;
}
