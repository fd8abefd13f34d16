#include "generator/file_moves_writer.h"

#include "generator/file_side_name.h"
#include "generator/line_builder.h"
#include "generator/numeric_entry.h"
#include "generator/screen_picture.h"

namespace korvante {

namespace {

const char* clearingMove(const FormItem& field) {
    return field.kind == ItemKind::Alphanumeric ? "     MOVE SPACES TO " : "     MOVE ZEROS TO ";
}

} // namespace

void FileMovesWriter::initializeHead() {
    formout3_(LineBuilder::blank());
    formout3_(LineBuilder::at7(" P-2000-INITIALIZE-FILE-NAMES."));
    formout3_(LineBuilder::blank());
}

void FileMovesWriter::moveToDisplayHead() {
    formout4_(LineBuilder::blank());
    formout4_(LineBuilder::at7(" P-3000-MOVE-FILE-TO-DISPLAY."));
    formout4_(LineBuilder::blank());
}

void FileMovesWriter::initializeRowSeparator() {
    formout3_(LineBuilder::blank());
}

void FileMovesWriter::moveToDisplayRowSeparator() {
    formout4_(LineBuilder::blank());
}

void FileMovesWriter::initializeField(const FormItem& field, const FieldSource& source) {
    LineBuilder line;
    line.literal(clearingMove(field));
    appendFileSideName(line, source).periodIfRoom();
    formout3_(line.str());
}

void FileMovesWriter::moveToDisplayField(const FormItem& field, const FieldSource& source) {
    LineBuilder line;
    if (dialect_ == Dialect::Screen) {
        if (source.screenInput && field.kind == ItemKind::Numeric) return typedNumberField(source);
        if (source.screenInput) return;
        line.literal(screenPicture(field).alphanumeric ? "     MOVE SPACES TO "
                                                       : "     MOVE ZEROS TO ");
    } else if (source.screenInput && source.attributes.secure) {
        // The stored value of a secure field is not shown: asterisks over its positions (a
        // number shows zeros), as the entry itself shows it.
        line.literal(field.kind == ItemKind::Alphanumeric ? "     MOVE ALL \"*\" TO "
                                                          : "     MOVE ZEROS TO ");
    } else if (source.screenInput) {
        line.literal("     MOVE ");
        appendFileSideName(line, source).literal(" TO ");
    } else {
        line.literal(clearingMove(field));
    }
    line.trimmed(source.screenName.view()).periodIfRoom();
    formout4_(line.str());
}

void FileMovesWriter::typedNumberField(const FieldSource& source) {
    // The stored value edited into the text the screen shows; a record not on file shows the
    // field empty, so that the number is typed into an empty field.
    const std::string text = enteredTextName(source);
    const std::string edited = editedValueName(source);
    LineBuilder line;
    line.literal("     MOVE ");
    formout4_(appendFileSideName(line, source).literal(" TO ").literal(edited).literal(".").str());
    formout4_(LineBuilder()
                  .literal("     MOVE ")
                  .literal(edited)
                  .literal(" TO ")
                  .literal(text)
                  .literal(".")
                  .str());
    formout4_(LineBuilder().literal("     IF WS-FUNCTION NOT = \"C\"").str());
    formout4_(LineBuilder().literal("         MOVE SPACES TO ").literal(text).literal(".").str());
}

} // namespace korvante
