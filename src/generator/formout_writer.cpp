#include "generator/formout_writer.h"

#include <string>

#include "generator/line_builder.h"

namespace korvante {

namespace {

constexpr int valueColumn = 53;
constexpr int pictureColumn = 41;

// Columns 7 to 40 of an item line: level, name in columns 14-34, PIC.
LineBuilder itemLine(std::string_view name) {
    LineBuilder line;
    line.placeAt(10, "05").placeAt(14, name).placeAt(37, "PIC").literal(" ");
    return line;
}

} // namespace

std::string_view writtenPicture(const FormItem& field) {
    return std::string_view(field.text).substr(0, lineWidth + 1 - pictureColumn);
}

void FormoutWriter::rowHead(int rowNumber) {
    formout_(LineBuilder::blank());
    formout_(LineBuilder()
                 .literal(" 01  PRINT-")
                 .value(twoDigits(unsigned(rowNumber)))
                 .literal(".")
                 .str());
}

void FormoutWriter::blankRowFiller() {
    formout_(LineBuilder::at7("   05  FILLER                 PIC X(1)  VALUE SPACES."));
}

void FormoutWriter::literalChunk(const FormItem& chunk) {
    const std::string_view text = chunk.text;
    LineBuilder line = itemLine("FILLER");
    line.literal("X(").value(twoDigits(unsigned(chunk.length()))).literal(") VALUE");
    if (allSpaces(text)) {
        line.placeAt(valueColumn, " SPACES.");
    } else if (isLongRun(text)) {
        const char c = text.front();
        line.placeAt(valueColumn, " ALL ").literal(quotedLiteral(std::string_view(&c, 1)));
        line.literal(".");
    } else {
        const std::string literal = quotedLiteral(text);
        if (valueColumn + static_cast<int>(literal.size()) > lineWidth) {
            // Doubled quotation marks can make the literal too long for the line: the VALUE
            // literal then goes on the next line, in area B.
            formout_(line.str());
            formout_(LineBuilder().literal("     ").literal(literal).literal(".").str());
            return;
        }
        line.placeAt(valueColumn, literal).literal(".");
    }
    formout_(line.str());
}

void FormoutWriter::field(const FormItem& field, const FieldSource& source) {
    LineBuilder line = itemLine(source.screenName.view());
    if (field.kind == ItemKind::Alphanumeric) {
        line.literal("X(").value(twoDigits(unsigned(field.length()))).literal(").");
    } else {
        line.placeAt(pictureColumn, writtenPicture(field));
        if (line.nextColumn() > lineWidth) {
            // A picture that reaches column 80 leaves no room for its period, which then
            // stands alone on the next line, in area B.
            formout_(line.str());
            formout_(LineBuilder().literal("     .").str());
            return;
        }
        line.literal(".");
    }
    formout_(line.str());
}

} // namespace korvante
