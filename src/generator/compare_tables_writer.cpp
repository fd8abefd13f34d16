#include "generator/compare_tables_writer.h"

#include "generator/file_side_name.h"
#include "generator/line_builder.h"

namespace korvante {

void CompareTablesWriter::loadTablesHead() {
    write1(LineBuilder::blank());
    write1(LineBuilder::at7(" P-0060-LOAD-TABLES."));
    write1(LineBuilder::blank());
}

void CompareTablesWriter::moveCompareHead() {
    write2(LineBuilder::blank());
    write2(LineBuilder::at7(" P-0080-MOVE-COMPARE."));
    write2(LineBuilder::blank());
}

void CompareTablesWriter::rowSeparator() {
    write2(LineBuilder::blank());
}

void CompareTablesWriter::inputField(const FormItem& field, const FieldSource& source,
                                     const std::string& entryCounter) {
    const bool alphanumeric = field.kind == ItemKind::Alphanumeric;
    LineBuilder move;
    move.literal("     MOVE ");
    appendFileSideName(move, source);
    move.literal(alphanumeric ? " TO COMPARE-VALUE-X (" : " TO COMPARE-VALUE-9 (");
    write2(move.value(entryCounter).literal(").").str());

    count_ = (count_ + 1) % 100;
    if (++positionColumn_ > 3) {
        positionColumn_ = 1;
        positionRow_ = (positionRow_ + 1) % 100;
    }
    if (count_ > tableEntries) return;

    const std::string count = twoDigits(count_);
    const std::string row = twoDigits(positionRow_);
    const std::string column = twoDigits(positionColumn_);
    write1(LineBuilder()
               .literal("     MOVE \"")
               .trimmed(source.fieldName.view())
               .literal("\" TO NAME-TAB-FIELD (")
               .value(row)
               .literal(", ")
               .value(column)
               .literal(").")
               .str());
    write1(LineBuilder()
               .literal(alphanumeric ? "     MOVE \"X\" TO TYPE-TAB ("
                                     : "     MOVE \"N\" TO TYPE-TAB (")
               .value(count)
               .literal(").")
               .str());
    write1(LineBuilder()
               .literal("     MOVE ")
               .placeAt(17, count)
               .placeAt(19, " TO NAME-TAB-NUM (")
               .placeAt(37, row)
               .placeAt(39, ", ")
               .placeAt(41, column)
               .placeAt(43, ").")
               .str());
    write1(LineBuilder()
               .literal("     MOVE \"/\" TO NAME-TAB-SLASH (")
               .placeAt(40, row)
               .placeAt(42, ", ")
               .placeAt(44, column)
               .placeAt(46, ").")
               .str());
    write1(LineBuilder::blank());
}

void CompareTablesWriter::loadTablesTail() {
    write1(LineBuilder::blank());
    write1(LineBuilder()
               .literal("     MOVE ")
               .placeAt(17, twoDigits(count_))
               .placeAt(19, " TO COMPARE-SUB-MAX.")
               .str());
    write1(LineBuilder::blank());
    write1(LineBuilder::at7(" P-0060-LOAD-TABLES-EXIT."));
    write1(LineBuilder::at7("     EXIT."));
    write1(LineBuilder::blank());
}

void CompareTablesWriter::moveCompareTail() {
    write2(LineBuilder::blank());
    write2(LineBuilder::at7(" P-0080-MOVE-COMPARE-EXIT."));
    write2(LineBuilder::at7("     EXIT."));
    write2(LineBuilder::blank());
}

} // namespace korvante
