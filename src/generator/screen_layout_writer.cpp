#include "generator/screen_layout_writer.h"

#include "generator/attribute_code.h"
#include "generator/file_side_name.h"
#include "generator/line_builder.h"
#include "generator/numeric_entry.h"
#include "generator/screen_picture.h"

namespace korvante {

namespace {

// Where an item stands on the screen: "LINE rr COL cc".
std::string position(int row, int column) {
    return "LINE " + twoDigits(static_cast<unsigned>(row)) + " COL " +
           twoDigits(static_cast<unsigned>(column));
}

// A continuation line of an item: the text from column 16.
std::string continuation(std::string_view text) {
    return LineBuilder().literal("         ").literal(text).str();
}

} // namespace

void ScreenLayoutWriter::head() {
    formout5_(LineBuilder::blank());
    formout5_(LineBuilder::at7(" 01  FORM-SCREEN BLANK SCREEN PROMPT CHARACTER IS \" \"."));
}

void ScreenLayoutWriter::literalChunk(const FormItem& chunk, int rowNumber) {
    const std::string_view text = chunk.text;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    const std::string_view shown = text.substr(first, text.find_last_not_of(' ') - first + 1);
    LineBuilder line;
    line.literal("     05  ")
        .literal(position(rowNumber, chunk.startColumn + static_cast<int>(first)));
    if (isLongRun(shown)) {
        line.literal(" PIC X(")
            .value(twoDigits(static_cast<unsigned>(shown.size())))
            .literal(") VALUE ALL ")
            .literal(quotedLiteral(shown.substr(0, 1)));
    } else {
        line.literal(" VALUE ").literal(quotedLiteral(shown));
    }
    formout5_(line.literal(".").str());
}

void ScreenLayoutWriter::workingItem(std::string_view name, std::string_view picture) {
    LineBuilder item;
    item.literal(" 01  ").value(padded(name, 21)).literal(" PIC ");
    if (item.nextColumn() + static_cast<int>(picture.size()) <= lineWidth) {
        formout_(item.literal(picture).literal(".").str());
    } else {
        formout_(LineBuilder().literal(" 01  ").literal(name).str());
        formout_(continuation("PIC " + std::string(picture) + "."));
    }
}

void ScreenLayoutWriter::numberEntryItems() {
    // What the check of a typed number (P-7900-CHECK-NUMBER in FORMOUT7) reads and leaves.
    static constexpr std::string_view lines[] = {
        " 01  NUMBER-ENTRY.",
        "     05  NE-TEXT                PIC X(80).",
        "     05  NE-LABEL               PIC X(30).",
        "     05  NE-INTEGER-MAX         PIC 99.",
        "     05  NE-DECIMAL-MAX         PIC 99.",
        "     05  NE-SIGNED              PIC X.",
        "     05  NE-RESULT              PIC X.",
        "         88  NE-TAKEN           VALUE \"Y\".",
        "         88  NE-REFUSED         VALUE \"N\".",
        "     05  NE-CLEAN               PIC X(82).",
        "     05  NE-DIGITS              PIC X(80).",
        "     05  NE-FRACTION            PIC X(80).",
        "     05  NE-ANY-DIGIT           PIC X.",
        "     05  NE-MESSAGE             PIC X(79).",
        "     05  NE-BLANK-LINE          PIC X(79) VALUE SPACES.",
        "     05  NE-CHAR                PIC X.",
        "     05  NE-SIGN                PIC X.",
        "     05  NE-STATE               PIC X.",
        "     05  NE-POS                 PIC 99.",
        "     05  NE-OUT                 PIC 99.",
        "     05  NE-INTEGERS            PIC 99.",
        "     05  NE-DECIMALS            PIC 99.",
        "     05  NE-DECIMALS-TYPED      PIC 99.",
        "     05  NE-POINTS              PIC 99.",
        "     05  NE-SIGNS               PIC 99.",
        "     05  NE-COUNT               PIC Z9.",
    };
    for (std::string_view line : lines) formout_(LineBuilder::at7(line));
}

void ScreenLayoutWriter::field(const FormItem& field, const FieldSource& source) {
    const ScreenPicture picture = screenPicture(field);
    const std::string_view screenName = trimmed(source.screenName.view());
    const std::string where = position(field.rowNumber, field.startColumn);
    // A number is entered as text the width of its picture, which the accept routine checks.
    const bool typedNumber = source.screenInput && field.kind == ItemKind::Numeric;
    if (source.screenInput) {
        formout5_(LineBuilder()
                      .literal("     05  ")
                      .literal(screenName)
                      .literal(" ")
                      .literal(where)
                      .literal(" UNDERLINE AUTO")
                      .str());
        // Reverse video too: the Linux console drops underline on a coloured screen, vt100 has
        // no colours; every common terminal shows one of the two.
        formout5_(continuation("REVERSE-VIDEO"));
        // No REQUIRED or FULL: GnuCOBOL 3.1.2 then keeps the cursor in an empty or partly
        // typed field on Enter without a word, and the routine's check, which says why, never
        // runs.
        for (const std::string& clause : attributeClauses(
                 source.attributes, true, {"UNDERLINE", "REVERSE-VIDEO", "REQUIRED", "FULL"}))
            formout5_(continuation(clause));
        LineBuilder line;
        line.literal("         USING ");
        if (typedNumber)
            formout5_(line.literal(enteredTextName(source)).str());
        else
            formout5_(appendFileSideName(line, source).str());
    } else {
        // Low-light instead of the highlight of a field that is only shown, as cobc takes one.
        const bool lowlight = source.attributes.lowlight && !source.attributes.highlight;
        formout5_(LineBuilder()
                      .literal("     05  ")
                      .literal(where)
                      .literal(lowlight ? " LOWLIGHT" : " HIGHLIGHT")
                      .str());
        for (const std::string& clause :
             attributeClauses(source.attributes, false, {"HIGHLIGHT", "LOWLIGHT"}))
            formout5_(continuation(clause));
        formout5_(continuation("FROM " + std::string(screenName)));
        // The item the screen shows; the program may move a value into it.
        workingItem(screenName, picture.text);
    }
    if (typedNumber) {
        if (!numberEntryWritten_) numberEntryItems();
        numberEntryWritten_ = true;
        const std::string text = "X(" + twoDigits(static_cast<unsigned>(field.length())) + ")";
        workingItem(enteredTextName(source), text);
        workingItem(editedValueName(source), numericEntry(field).shownPicture);
        formout5_(continuation("PIC " + text + "."));
        return;
    }
    // The picture comes last, so that one ending in "." or "," is followed by the period.
    formout5_(continuation("PIC " + picture.text + "."));
}

} // namespace korvante
