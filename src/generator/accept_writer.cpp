/*
 * Writes the COBOL data-entry section line by line: its opening, a paragraph for each input field,
 * the record lookup after the last key field, and the exit. head() comes first, then inputField()
 * for the fields in entry order, then tail(). Three pieces of state link these calls: the counter
 * numbers the paragraphs and marks where the key ends, previousParagraph is the target for
 * stepping back, and typedNumbers_ tells tail() whether the number check is needed. Nothing resets
 * them, so one writer serves one section.
 */
#include "generator/accept_writer.h"

#include "generator/attribute_code.h"
#include "generator/file_side_name.h"
#include "generator/line_builder.h"
#include "generator/numeric_entry.h"

namespace korvante {

void AcceptWriter::writeAt7(std::string_view text) {
    formout7_(LineBuilder::at7(text));
}

void AcceptWriter::writeLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) writeAt7(line);
}

// The jump for SKIP-KEY-FIELDS needs the paragraph SKIP-KEY-FIELD, which keyBlock() writes after
// the last key field. That field therefore has to pass through inputField(), or the generated GO
// TO has no target.
void AcceptWriter::head() {
    formout7_(LineBuilder::blank());
    writeAt7(" S-7000-ENTER-DATA   SECTION 11.");
    writeAt7(" P-7000-ENTER-DATA.");
    formout7_(LineBuilder::blank());
    writeAt7("     MOVE \"N\" TO BACK-OUT-FLAG.");
    writeAt7("     IF SKIP-KEY-FIELDS = \"Y\"");
    writeAt7("         GO TO SKIP-KEY-FIELD.");
}

// Writes the paragraph in the order it runs: default, help, ACCEPT, checks, then the tests for the
// keys that leave the section or step back. The key that ends the section is tested after the
// checks, so it cannot carry a refused value out.
void AcceptWriter::inputField(const FormItem& field, const FieldSource& source,
                              const GenerationParameters& params, std::string_view textBefore) {
    counter_ = (counter_ + 1) % 100;
    const std::string counter = entryCounter();
    // The key field count is a single digit character. With '3', counter 03 is the last key field
    // and 04 the first field after the key; masking with 0x0F turns the character into the number
    // 3.
    const char keyDigit = params.keyFieldCount.data[0];
    // The braces make a string of two characters, '0' and the digit. Parentheses would read the
    // first as a repeat count.
    const bool lastKeyField = counter == std::string{'0', keyDigit};
    const bool firstAfterKey = static_cast<int>(counter_) - 1 == (keyDigit & 0x0F);

    formout7_(LineBuilder::blank());
    LineBuilder paragraph;
    paragraph.literal(" P-70").value(counter).literal("-ENTER-");
    paragraph.trimmed(source.fieldName.view()).periodIfRoom();
    // Takes the blank in front and up to 40 characters of the name, which is as much as
    // previousParagraph can hold once the blank is dropped.
    const Fixed<41> saved(paragraph.str().substr(textStartColumn - 1, 41));
    formout7_(paragraph.str());
    formout7_(LineBuilder::blank());

    // The attributes: a default for a new record (not on a key field, which is entered before
    // the record is known), the help line, and the paragraph a refused value goes back to,
    // after the help line so that the refusal's message stays on line 24.
    const FieldAttributes& attributes = source.attributes;
    const std::string label = fieldLabel(textBefore, source);
    std::string again(trimmed(saved.view().substr(1)));
    if (!again.empty() && again.back() == '.') again.pop_back();
    // A second paragraph is needed when there is help to step past and something that can refuse
    // the value. A numeric field counts even without checks, because typedNumber() can refuse its
    // text.
    const bool helpAndCheck =
        !attributes.help.empty() && (attributes.hasChecks() || field.kind == ItemKind::Numeric);
    // P-7003-ENTER-CITY becomes P-7003-AGAIN-CITY. Both words have the same length, so the name
    // does not grow, and the search finds the fixed part first even if the field's own name
    // contains the same word.
    if (helpAndCheck) again.replace(again.find("-ENTER-"), 7, "-AGAIN-");
    // The refusal lines jump to the name given here, so the routine is built once that name is
    // final.
    const AttributeRoutine routine{field, source, dialect_, label, again};
    if (static_cast<int>(counter_) > (keyDigit & 0x0F)) writeLines(defaultLines(routine));
    writeLines(helpLines(routine));
    if (helpAndCheck) formout7_(LineBuilder().literal(" ").literal(again).literal(".").str());
    const std::string recordItem = fileSideName(source);

    if (dialect_ == Dialect::Screen) {
        // The key that ended the entry is in the CRT status: KEY-F10 and KEY-BACK (Esc, F9)
        // are its conditions in the skeleton.
        formout7_(LineBuilder()
                      .literal("     ACCEPT ")
                      .trimmed(source.screenName.view())
                      .periodIfRoom()
                      .str());
        if (field.kind == ItemKind::Numeric) {
            // typedNumber() ends its GO TO sentence with the name it is given, so the period that
            // was stripped above is put back. The named string also keeps the text alive for the
            // view passed on.
            const std::string againLine = again + ".";
            typedNumber(field, source, label,
                        helpAndCheck ? std::string_view(againLine)
                                     : trimmed(saved.view().substr(1)),
                        routine);
        } else {
            writeLines(clearLines(routine));
            writeLines(checkLines(routine, recordItem));
        }
        writeAt7("     IF KEY-F10");
        writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
        // This IF is left open on purpose: the lines written after the dialect branch are its body
        // and supply its period.
        writeAt7("     IF KEY-BACK");
    } else {
        formout7_(LineBuilder()
                      .literal("     ACCEPT ")
                      .literal("(")
                      .value(twoDigits(static_cast<unsigned>(field.rowNumber)))
                      .literal(", ")
                      .value(field.startColumnShort())
                      .literal(") ")
                      .trimmed(source.preface.view())
                      .upTo(source.dataName.view(), source.delimiter)
                      .literal(" WITH ")
                      .str());
        const std::vector<std::string> clauses = attributeClauses(attributes, true);
        const std::string fill = field.kind == ItemKind::Alphanumeric
                                     ? "             AUTO-SKIP UPDATE SPACE-FILL"
                                     : "             AUTO-SKIP UPDATE ZERO-FILL";
        // The period closes the ACCEPT statement, so it belongs on the last line written: the fill
        // line when there are no clauses, otherwise the last clause.
        writeAt7(clauses.empty() ? fill + "." : fill);
        for (std::size_t i = 0; i < clauses.size(); ++i)
            writeAt7("             " + clauses[i] + (i + 1 == clauses.size() ? "." : ""));
        // The key is fetched before the checks, because their conditions test BACK-TAB.
        writeAt7("     ACCEPT BACK-TAB FROM ESCAPE KEY.");
        writeLines(clearLines(routine));
        writeLines(checkLines(routine, recordItem));
        writeAt7("     IF BACK-TAB = 11");
        writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
        // Left open like the IF of the screen dialect; the shared lines below complete it.
        writeAt7("     IF BACK-TAB = 01 OR 10");
    }
    // Stepping back from the first field after the key would lead into the key fields. If those
    // were skipped, the section is left with BACK-OUT-FLAG set instead. With two key fields this
    // is written for counter 03, and the ELSE gets its statement from the lines below.
    if (firstAfterKey) {
        writeAt7("         IF SKIP-KEY-FIELDS = \"Y\"");
        writeAt7("             MOVE \"Y\" TO BACK-OUT-FLAG");
        writeAt7("             GO TO P-7000-ENTER-DATA-EXIT");
        writeAt7("         ELSE");
    }
    // The first field has no paragraph before it, so stepping back leaves the section and reports
    // that through BACK-OUT-FLAG.
    if (counter == "01") {
        writeAt7("         MOVE \"Y\" TO BACK-OUT-FLAG");
        writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
    } else {
        // The saved name brings its own period, which ends the IF.
        formout7_(LineBuilder().literal("         GO TO ").trimmed(previousParagraph.view()).str());
    }
    // Replaced after the GO TO above has used the old name; done earlier, the field would step
    // back to itself.
    previousParagraph.assign(saved.view().substr(1));
    formout7_(LineBuilder::blank());
    // The lookup follows directly, so control falls into it once the last key field is accepted.
    if (lastKeyField) keyBlock(params);
}

// Looks the record up once the key is entered. The function item starts as C; if the READ finds no
// record it becomes A, the value that defaultLines() tests before it fills in a default, and
// control goes on to the other fields. With a record found, SKIP-KEY-FIELDS = N leaves the section
// here, and any other value falls through to SKIP-KEY-FIELD.
void AcceptWriter::keyBlock(const GenerationParameters& params) {
    // FUNCTION is a reserved word of GnuCOBOL: the classic skeleton replaces it, the screen
    // dialect names the item WS-FUNCTION itself.
    const bool screen = dialect_ == Dialect::Screen;
    formout7_(LineBuilder::blank());
    writeAt7(screen ? "     MOVE \"C\" TO WS-FUNCTION." : "     MOVE \"C\" TO FUNCTION.");
    // Eight columns, from 17 up to the clause at 25, are set aside for the file name.
    formout7_(LineBuilder()
                  .literal("     READ ")
                  .placeAt(17, params.dataFileName.view())
                  .placeAt(25, " INVALID KEY")
                  .str());
    writeAt7(screen ? "         MOVE \"A\" TO WS-FUNCTION" : "         MOVE \"A\" TO FUNCTION");
    writeAt7("         GO TO SKIP-KEY-FIELD.");
    formout7_(LineBuilder::blank());
    writeAt7("     IF SKIP-KEY-FIELDS = \"N\"");
    writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
    formout7_(LineBuilder::blank());
    writeAt7(" SKIP-KEY-FIELD.");
}

// Writes what follows the ACCEPT of a typed number: checks on the raw text, the call of
// P-7900-CHECK-NUMBER, the refusal, the range check, and last the conversion into the record item.
// The order matters: NE-CLEAN holds the number only after the PERFORM, and the record item must
// not change before the range is checked.
void AcceptWriter::typedNumber(const FormItem& field, const FieldSource& source,
                               std::string_view label, std::string_view paragraph,
                               const AttributeRoutine& routine) {
    // Makes tail() write the paragraph that the PERFORM below names; without it the program would
    // refer to a missing paragraph.
    typedNumbers_ = true;
    const NumericEntry entry = numericEntry(field);
    const std::string text = enteredTextName(source);
    const std::string edited = editedValueName(source);
    const std::string_view screenItem = trimmed(source.screenName.view());
    // The terminal is gone: nothing typed is taken.
    writeAt7("     IF KEY-HANG-UP");
    writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
    // Required and full look at the text as typed.
    writeLines(checkLines(routine, text));
    // The check paragraph is shared by the numeric fields, so every input it reads, from NE-TEXT
    // to NE-SIGNED, is set anew for each field. A limit left over from the field before would
    // judge this one by the wrong picture.
    formout7_(LineBuilder().literal("     MOVE ").literal(text).literal(" TO NE-TEXT.").str());
    formout7_(LineBuilder()
                  .literal("     MOVE ")
                  .literal(quotedLiteral(label))
                  .literal(" TO NE-LABEL.")
                  .str());
    // Written with two digits: a limit of 5 gives MOVE 05.
    formout7_(LineBuilder()
                  .literal("     MOVE ")
                  .value(twoDigits(static_cast<unsigned>(entry.integerDigits)))
                  .literal(" TO NE-INTEGER-MAX.")
                  .str());
    formout7_(LineBuilder()
                  .literal("     MOVE ")
                  .value(twoDigits(static_cast<unsigned>(entry.decimalDigits)))
                  .literal(" TO NE-DECIMAL-MAX.")
                  .str());
    writeAt7(entry.sign ? "     MOVE \"Y\" TO NE-SIGNED." : "     MOVE \"N\" TO NE-SIGNED.");
    writeAt7("     PERFORM P-7900-CHECK-NUMBER THRU P-7900-CHECK-NUMBER-EXIT.");
    // A refused text stays in the field with the reason on line 24; a step back leaves it
    // and shows the value the field had.
    writeAt7("     IF NE-REFUSED AND NOT KEY-BACK");
    writeAt7("         DISPLAY NE-MESSAGE AT LINE 24 COL 1");
    // The name ends with a period and so closes the IF; the lines after it run when the text is
    // taken or the operator steps back.
    formout7_(LineBuilder().literal("         GO TO ").literal(paragraph).str());
    writeLines(rangeLines(routine));
    // Refused text can arrive here with KEY-BACK, and then the COMPUTE is skipped and the record
    // item keeps its value. A valid number is stored on a step back too, as the range check lets
    // KEY-BACK pass.
    writeAt7("     IF NE-TAKEN");
    LineBuilder compute;
    compute.literal("         COMPUTE ");
    formout7_(appendFileSideName(compute, source).literal(" =").str());
    writeAt7("             FUNCTION NUMVAL (NE-CLEAN).");
    // The value is read back from the record item and goes through the edited item, so the screen
    // shows what was stored, in its edited form, and not the characters typed.
    LineBuilder move;
    move.literal("     MOVE ");
    formout7_(appendFileSideName(move, source).literal(" TO ").literal(edited).literal(".").str());
    formout7_(LineBuilder()
                  .literal("     MOVE ")
                  .literal(edited)
                  .literal(" TO ")
                  .literal(text)
                  .literal(".")
                  .str());
    formout7_(LineBuilder().literal("     DISPLAY ").literal(screenItem).literal(".").str());
    // Removes the help or an earlier refusal now that the field is done; this path does not use
    // clearLines().
    writeAt7("     DISPLAY NE-BLANK-LINE AT LINE 24 COL 1.");
}

// NE-STATE is B before the number, D inside it and A after it, so in "12 3" the 3 arrives in state
// A and is refused. For "-1,250.50" the sign is noted, the comma dropped, NE-DIGITS becomes 1250
// and NE-FRACTION 50; NE-DECIMALS stays 1 because the last digit is a zero, and NE-CLEAN gets
// -1250.5. Blank text leaves the state at B and gives 0, while a lone point or sign is refused for
// want of a digit.
void AcceptWriter::checkNumberParagraph() {
    // Digits, at most one point, commas anywhere before it, one sign in front of the
    // number or behind it, blanks around it; nothing typed is zero. Leading zeros and
    // trailing zeros of the decimals are not counted against the picture. Leaves NE-RESULT,
    // the reason in NE-MESSAGE, and in NE-CLEAN the number as FUNCTION NUMVAL takes it.
    static constexpr std::string_view lines[] = {
        " P-7900-CHECK-NUMBER.",
        "     MOVE SPACES TO NE-DIGITS NE-FRACTION NE-MESSAGE NE-CLEAN.",
        "     MOVE ZERO TO NE-INTEGERS NE-DECIMALS NE-DECIMALS-TYPED",
        "         NE-POINTS NE-SIGNS.",
        "     MOVE SPACE TO NE-SIGN.",
        "     MOVE \"N\" TO NE-ANY-DIGIT.",
        "     MOVE \"B\" TO NE-STATE.",
        "     MOVE \"Y\" TO NE-RESULT.",
        "     PERFORM VARYING NE-POS FROM 1 BY 1",
        "             UNTIL NE-POS > 80 OR NE-REFUSED",
        "         MOVE NE-TEXT (NE-POS:1) TO NE-CHAR",
        "         EVALUATE TRUE",
        "             WHEN NE-CHAR = SPACE",
        "                 IF NE-STATE = \"D\"",
        "                     MOVE \"A\" TO NE-STATE",
        "                 END-IF",
        "             WHEN NE-CHAR = \"+\" OR NE-CHAR = \"-\"",
        "                 IF NE-SIGNS > 0",
        "                     MOVE \"N\" TO NE-RESULT",
        "                 END-IF",
        "                 ADD 1 TO NE-SIGNS",
        "                 MOVE NE-CHAR TO NE-SIGN",
        "                 IF NE-STATE NOT = \"B\"",
        "                     MOVE \"A\" TO NE-STATE",
        "                 END-IF",
        "             WHEN NE-CHAR IS NUMERIC",
        "                 IF NE-STATE = \"A\"",
        "                     MOVE \"N\" TO NE-RESULT",
        "                 END-IF",
        "                 MOVE \"D\" TO NE-STATE",
        "                 MOVE \"Y\" TO NE-ANY-DIGIT",
        "                 IF NE-POINTS = 0",
        "                     IF NE-INTEGERS > 0 OR NE-CHAR NOT = \"0\"",
        "                         ADD 1 TO NE-INTEGERS",
        "                         MOVE NE-CHAR TO NE-DIGITS (NE-INTEGERS:1)",
        "                     END-IF",
        "                 ELSE",
        "                     ADD 1 TO NE-DECIMALS-TYPED",
        "                     MOVE NE-CHAR TO NE-FRACTION (NE-DECIMALS-TYPED:1)",
        "                     IF NE-CHAR NOT = \"0\"",
        "                         MOVE NE-DECIMALS-TYPED TO NE-DECIMALS",
        "                     END-IF",
        "                 END-IF",
        "             WHEN NE-CHAR = \".\" OR NE-CHAR = \",\"",
        "                 IF NE-STATE = \"A\" OR NE-POINTS > 0",
        "                     MOVE \"N\" TO NE-RESULT",
        "                 END-IF",
        "                 MOVE \"D\" TO NE-STATE",
        "                 IF NE-CHAR = \".\"",
        "                     ADD 1 TO NE-POINTS",
        "                 END-IF",
        "             WHEN OTHER",
        "                 MOVE \"N\" TO NE-RESULT",
        "         END-EVALUATE",
        "     END-PERFORM.",
        "     IF NE-ANY-DIGIT = \"N\" AND (NE-STATE NOT = \"B\" OR NE-SIGNS > 0)",
        "         MOVE \"N\" TO NE-RESULT.",
        "     IF NE-REFUSED",
        "         STRING FUNCTION TRIM (NE-LABEL) \": not a number\"",
        "             DELIMITED BY SIZE INTO NE-MESSAGE",
        "         GO TO P-7900-CHECK-NUMBER-EXIT.",
        "     IF NE-SIGNS > 0 AND NE-SIGNED NOT = \"Y\"",
        "         MOVE \"N\" TO NE-RESULT",
        "         STRING FUNCTION TRIM (NE-LABEL) \": takes no sign\"",
        "             DELIMITED BY SIZE INTO NE-MESSAGE",
        "         GO TO P-7900-CHECK-NUMBER-EXIT.",
        "     IF NE-INTEGERS > NE-INTEGER-MAX",
        "         MOVE \"N\" TO NE-RESULT",
        "         MOVE NE-INTEGER-MAX TO NE-COUNT",
        "         IF NE-INTEGER-MAX = 1",
        "             STRING FUNCTION TRIM (NE-LABEL)",
        "                 \": at most 1 digit before the point\"",
        "                 DELIMITED BY SIZE INTO NE-MESSAGE",
        "         ELSE",
        "             STRING FUNCTION TRIM (NE-LABEL) \": at most \"",
        "                 FUNCTION TRIM (NE-COUNT)",
        "                 \" digits before the point\"",
        "                 DELIMITED BY SIZE INTO NE-MESSAGE",
        "         END-IF",
        "         GO TO P-7900-CHECK-NUMBER-EXIT.",
        "     IF NE-DECIMALS > NE-DECIMAL-MAX",
        "         MOVE \"N\" TO NE-RESULT",
        "         MOVE NE-DECIMAL-MAX TO NE-COUNT",
        "         EVALUATE NE-DECIMAL-MAX",
        "             WHEN 0",
        "                 STRING FUNCTION TRIM (NE-LABEL)",
        "                     \": no digits after the point\"",
        "                     DELIMITED BY SIZE INTO NE-MESSAGE",
        "             WHEN 1",
        "                 STRING FUNCTION TRIM (NE-LABEL)",
        "                     \": at most 1 digit after the point\"",
        "                     DELIMITED BY SIZE INTO NE-MESSAGE",
        "             WHEN OTHER",
        "                 STRING FUNCTION TRIM (NE-LABEL) \": at most \"",
        "                     FUNCTION TRIM (NE-COUNT)",
        "                     \" digits after the point\"",
        "                     DELIMITED BY SIZE INTO NE-MESSAGE",
        "         END-EVALUATE",
        "         GO TO P-7900-CHECK-NUMBER-EXIT.",
        "     MOVE 1 TO NE-OUT.",
        "     IF NE-SIGN = \"-\"",
        "         MOVE \"-\" TO NE-CLEAN (1:1)",
        "         MOVE 2 TO NE-OUT.",
        "     IF NE-INTEGERS = 0",
        "         MOVE \"0\" TO NE-CLEAN (NE-OUT:1)",
        "         ADD 1 TO NE-OUT",
        "     ELSE",
        "         MOVE NE-DIGITS (1:NE-INTEGERS)",
        "             TO NE-CLEAN (NE-OUT:NE-INTEGERS)",
        "         ADD NE-INTEGERS TO NE-OUT.",
        "     IF NE-DECIMALS > 0",
        "         MOVE \".\" TO NE-CLEAN (NE-OUT:1)",
        "         ADD 1 TO NE-OUT",
        "         MOVE NE-FRACTION (1:NE-DECIMALS)",
        "             TO NE-CLEAN (NE-OUT:NE-DECIMALS).",
        " P-7900-CHECK-NUMBER-EXIT.",
        "     EXIT.",
    };
    // The array holds two paragraphs in running order. Refusals jump to the second and a good
    // number falls into it, so both names must stay in step with the PERFORM ... THRU in
    // typedNumber().
    formout7_(LineBuilder::blank());
    for (std::string_view line : lines) writeAt7(line);
}

// Must follow the last inputField(): the last routine falls into the exit paragraph, which is also
// the target of the GO TOs written before. A form without typed numbers goes without the check
// paragraph, since nothing would perform it.
void AcceptWriter::tail() {
    formout7_(LineBuilder::blank());
    writeAt7(" P-7000-ENTER-DATA-EXIT.");
    writeAt7("     EXIT.");
    formout7_(LineBuilder::blank());
    if (typedNumbers_) {
        checkNumberParagraph();
        formout7_(LineBuilder::blank());
    }
}

} // namespace korvante
