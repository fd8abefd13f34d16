/*
 * Writes two paragraphs side by side, one filling the name tables and one moving record fields to
 * their compare slots. Each input field adds its slot move to formout2_ and, while the tables have
 * room, its table entries to formout1_. The heads come first, then inputField once per field in
 * screen order, then the tails. The count and the table position carry over from one field to the
 * next, so a skipped or repeated call shifts the entries after it.
 */
#include "generator/compare_tables_writer.h"

#include "generator/file_side_name.h"
#include "generator/line_builder.h"

namespace korvante {

void CompareTablesWriter::loadTablesHead() {
    formout1_(LineBuilder::blank());
    formout1_(LineBuilder::at7(" P-0060-LOAD-TABLES."));
    formout1_(LineBuilder::blank());
}

void CompareTablesWriter::moveCompareHead() {
    formout2_(LineBuilder::blank());
    formout2_(LineBuilder::at7(" P-0080-MOVE-COMPARE."));
    formout2_(LineBuilder::blank());
}

void CompareTablesWriter::rowSeparator() {
    formout2_(LineBuilder::blank());
}

// The slot subscript is the caller's entryCounter, while the table entries are numbered by count_,
// so the two must advance together.
void CompareTablesWriter::inputField(const FormItem& field, const FieldSource& source,
                                     const std::string& entryCounter) {
    const bool alphanumeric = field.kind == ItemKind::Alphanumeric;
    LineBuilder move;
    move.literal("     MOVE ");
    appendFileSideName(move, source);
    move.literal(alphanumeric ? " TO COMPARE-VALUE-X (" : " TO COMPARE-VALUE-9 (");
    formout2_(move.value(entryCounter).literal(").").str());

    count_ = (count_ + 1) % 100;
    // The name table has three columns to a row. The column starts at 0, so the first field lands
    // in row 1 column 1, the fourth in row 2 column 1 and the fifteenth in row 5 column 3.
    if (++positionColumn_ > 3) {
        positionColumn_ = 1;
        positionRow_ = (positionRow_ + 1) % 100;
    }
    // The slot move is already written at this point, so a sixteenth field still gets its compare
    // value but no table entries.
    if (count_ > tableEntries) return;

    const std::string count = twoDigits(count_);
    const std::string row = twoDigits(positionRow_);
    const std::string column = twoDigits(positionColumn_);
    formout1_(LineBuilder()
                  .literal("     MOVE \"")
                  .trimmed(source.fieldName.view())
                  .literal("\" TO NAME-TAB-FIELD (")
                  .value(row)
                  .literal(", ")
                  .value(column)
                  .literal(").")
                  .str());
    formout1_(LineBuilder()
                  .literal(alphanumeric ? "     MOVE \"X\" TO TYPE-TAB ("
                                        : "     MOVE \"N\" TO TYPE-TAB (")
                  .value(count)
                  .literal(").")
                  .str());
    // The places are columns of the finished line, whose text starts in column 7: the ten
    // characters up to the number end in column 16, so the count goes to 17 and, being two digits,
    // the next piece to 19. A change in the wording moves every place after it.
    formout1_(LineBuilder()
                  .literal("     MOVE ")
                  .placeAt(17, count)
                  .placeAt(19, " TO NAME-TAB-NUM (")
                  .placeAt(37, row)
                  .placeAt(39, ", ")
                  .placeAt(41, column)
                  .placeAt(43, ").")
                  .str());
    formout1_(LineBuilder()
                  .literal("     MOVE \"/\" TO NAME-TAB-SLASH (")
                  .placeAt(40, row)
                  .placeAt(42, ", ")
                  .placeAt(44, column)
                  .placeAt(46, ").")
                  .str());
    formout1_(LineBuilder::blank());
}

void CompareTablesWriter::loadTablesTail() {
    formout1_(LineBuilder::blank());
    // Takes count_ as the last inputField left it, so this must be called after all of them.
    formout1_(LineBuilder()
                  .literal("     MOVE ")
                  .placeAt(17, twoDigits(count_))
                  .placeAt(19, " TO COMPARE-SUB-MAX.")
                  .str());
    formout1_(LineBuilder::blank());
    formout1_(LineBuilder::at7(" P-0060-LOAD-TABLES-EXIT."));
    formout1_(LineBuilder::at7("     EXIT."));
    formout1_(LineBuilder::blank());
}

void CompareTablesWriter::moveCompareTail() {
    formout2_(LineBuilder::blank());
    formout2_(LineBuilder::at7(" P-0080-MOVE-COMPARE-EXIT."));
    formout2_(LineBuilder::at7("     EXIT."));
    formout2_(LineBuilder::blank());
}

} // namespace korvante
