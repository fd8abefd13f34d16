#include "generator/file_moves_writer.h"

#include "generator/file_side_name.h"
#include "generator/line_builder.h"
#include "generator/screen_picture.h"

namespace korvante {

namespace {

const char* clearingMove(const FormItem& field) {
    return field.kind == ItemKind::Alphanumeric ? "     MOVE SPACES TO " : "     MOVE ZEROS TO ";
}

} // namespace

void FileMovesWriter::initializeHead() {
    write3(LineBuilder::blank());
    write3(LineBuilder::at7(" P-2000-INITIALIZE-FILE-NAMES."));
    write3(LineBuilder::blank());
}

void FileMovesWriter::moveToDisplayHead() {
    write4(LineBuilder::blank());
    write4(LineBuilder::at7(" P-3000-MOVE-FILE-TO-DISPLAY."));
    write4(LineBuilder::blank());
}

void FileMovesWriter::initializeRowSeparator() {
    write3(LineBuilder::blank());
}

void FileMovesWriter::moveToDisplayRowSeparator() {
    write4(LineBuilder::blank());
}

void FileMovesWriter::initializeField(const FormItem& field, const FieldSource& source) {
    LineBuilder line;
    line.literal(clearingMove(field));
    appendFileSideName(line, source).periodIfRoom();
    write3(line.str());
}

void FileMovesWriter::moveToDisplayField(const FormItem& field, const FieldSource& source) {
    LineBuilder line;
    if (dialect_ == Dialect::Screen) {
        if (source.screenInput) return;
        line.literal(screenPicture(field).alphanumeric ? "     MOVE SPACES TO "
                                                       : "     MOVE ZEROS TO ");
    } else if (source.screenInput) {
        line.literal("     MOVE ");
        appendFileSideName(line, source).literal(" TO ");
    } else {
        line.literal(clearingMove(field));
    }
    line.trimmed(source.screenName.view()).periodIfRoom();
    write4(line.str());
}

} // namespace korvante
