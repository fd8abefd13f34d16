#include "generator/screen_layout_writer.h"

#include "generator/file_side_name.h"
#include "generator/line_builder.h"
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

void ScreenLayoutWriter::field(const FormItem& field, const FieldSource& source) {
    const ScreenPicture picture = screenPicture(field);
    const std::string_view screenName = trimmed(source.screenName.view());
    const std::string where = position(field.rowNumber, field.startColumn);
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
        LineBuilder line;
        line.literal("         USING ");
        formout5_(appendFileSideName(line, source).str());
    } else {
        formout5_(LineBuilder().literal("     05  ").literal(where).literal(" HIGHLIGHT").str());
        formout5_(continuation("FROM " + std::string(screenName)));
        // The item the screen shows; the program may move a value into it.
        LineBuilder item;
        item.literal(" 01  ").value(padded(screenName, 21)).literal(" PIC ");
        if (item.nextColumn() + static_cast<int>(picture.text.size()) <= lineWidth) {
            formout_(item.literal(picture.text).literal(".").str());
        } else {
            formout_(LineBuilder().literal(" 01  ").literal(screenName).str());
            formout_(continuation("PIC " + picture.text + "."));
        }
    }
    // The picture comes last, so that one ending in "." or "," is followed by the period.
    formout5_(continuation("PIC " + picture.text + "."));
}

} // namespace korvante
