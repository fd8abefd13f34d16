/*
 * Works out how a typed number is checked and shown, from the painted field alone, and the names
 * and label the generated code uses for it. The functions keep no state between calls;
 * numericEntry combines the painted digits with the record item's digits and falls back to a plain
 * picture when the painted one cannot be shown as numeric.
 */
#include "generator/numeric_entry.h"

#include <algorithm>
#include <cstdlib>

#include "generator/screen_picture.h"

namespace korvante {

namespace {

constexpr std::size_t labelRoom = 30;

int countDigits(std::string_view picture) {
    // Expects the picture written out character by character: 9(5) would count as one digit.
    return static_cast<int>(
        std::count_if(picture.begin(), picture.end(), [](char c) { return c == '9' || c == 'Z'; }));
}

// n times c, written c(n) from five on.
std::string repeated(char c, int n) {
    if (n <= 0) return {};
    if (n < 5) return std::string(static_cast<std::size_t>(n), c);
    return std::string(1, c) + "(" + std::to_string(n) + ")";
}

// Six integer digits, two decimals and a sign give Z(5)9.99-. The last integer place is a 9, so
// that zero shows as 0.00 and not as blanks.
std::string plainPicture(const NumericEntry& e) {
    std::string p = repeated('Z', e.integerDigits - 1) + "9";
    if (e.decimalDigits > 0) p += "." + repeated('9', e.decimalDigits);
    if (e.sign) p += "-";
    return p;
}

std::string withPrefix(std::string_view prefix, const FieldSource& source) {
    return std::string(prefix) + std::string(trimmed(source.fieldName.view()));
}

} // namespace

NumericEntry numericEntry(const FormItem& field) {
    const std::string_view picture = field.text;
    const std::size_t point = picture.find('.');
    const std::string_view before = picture.substr(0, point);
    const std::string_view after =
        point == std::string_view::npos ? std::string_view{} : picture.substr(point + 1);
    // The record item: integer length less the commas, and the decimal places (FORMOUT8).
    const int recordInteger = std::abs(field.integerLength - field.commaCount) % 100;
    const int recordDecimals = field.decimalPlaces % 100;

    NumericEntry e;
    // The smaller count wins, so a typed number fits both the picture and the record item. At
    // least one integer digit stays, even where the record count wraps to 0, as 100 % 100 does.
    e.integerDigits = std::max(1, std::min(countDigits(before), recordInteger));
    e.decimalDigits = std::max(0, std::min(countDigits(after), recordDecimals));
    e.sign = field.minusCount > 0;
    const ScreenPicture shown = screenPicture(field);
    // plainPicture reads the digits and sign from e, so they must be set by now.
    e.shownPicture = shown.alphanumeric ? plainPicture(e) : shown.text;
    return e;
}

std::string enteredTextName(const FieldSource& source) {
    return withPrefix("PT-", source);
}

std::string editedValueName(const FieldSource& source) {
    return withPrefix("PE-", source);
}

const std::vector<std::string>& numberCheckNames() {
    static const std::vector<std::string> names = {
        "NUMBER-ENTRY",
        "NE-TEXT",
        "NE-LABEL",
        "NE-INTEGER-MAX",
        "NE-DECIMAL-MAX",
        "NE-SIGNED",
        "NE-RESULT",
        "NE-TAKEN",
        "NE-REFUSED",
        "NE-CLEAN",
        "NE-DIGITS",
        "NE-FRACTION",
        "NE-ANY-DIGIT",
        "NE-MESSAGE",
        "NE-BLANK-LINE",
        "NE-CHAR",
        "NE-SIGN",
        "NE-STATE",
        "NE-POS",
        "NE-OUT",
        "NE-INTEGERS",
        "NE-DECIMALS",
        "NE-DECIMALS-TYPED",
        "NE-POINTS",
        "NE-SIGNS",
        "NE-COUNT",
        "P-7900-CHECK-NUMBER",
        "P-7900-CHECK-NUMBER-EXIT",
    };
    return names;
}

std::string fieldLabel(std::string_view textBefore, const FieldSource& source) {
    // Spaces and closing colons off both ends.
    std::string_view text = textBefore;
    const auto strip = [&text] {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.remove_suffix(1);
    };
    strip();
    if (text.size() > labelRoom) {
        // Keeps the end of the text, which is nearest the field. The cut can fall just before a
        // space, hence the second strip.
        text = text.substr(text.size() - labelRoom);
        strip();
    }
    if (text.empty()) return std::string(trimmed(source.fieldName.view()));
    return std::string(text);
}

} // namespace korvante
