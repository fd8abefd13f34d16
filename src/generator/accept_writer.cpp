#include "generator/accept_writer.h"

#include "generator/line_builder.h"

namespace korvante {

void AcceptWriter::writeAt7(std::string_view text) {
    formout7_(LineBuilder::at7(text));
}

void AcceptWriter::head() {
    formout7_(LineBuilder::blank());
    writeAt7(" S-7000-ENTER-DATA   SECTION 11.");
    writeAt7(" P-7000-ENTER-DATA.");
    formout7_(LineBuilder::blank());
    writeAt7("     MOVE \"N\" TO BACK-OUT-FLAG.");
    writeAt7("     IF SKIP-KEY-FIELDS = \"Y\"");
    writeAt7("         GO TO SKIP-KEY-FIELD.");
}

void AcceptWriter::inputField(const FormItem& field, const FieldSource& source,
                              const GenerationParameters& params) {
    counter_ = (counter_ + 1) % 100;
    const std::string counter = entryCounter();
    const char keyDigit = params.keyFieldCount.data[0];
    const bool lastKeyField = counter == std::string{'0', keyDigit};
    const bool firstAfterKey = static_cast<int>(counter_) - 1 == (keyDigit & 0x0F);

    formout7_(LineBuilder::blank());
    LineBuilder paragraph;
    paragraph.literal(" P-70").value(counter).literal("-ENTER-");
    paragraph.trimmed(source.fieldName.view()).periodIfRoom();
    const Fixed<41> saved(paragraph.str().substr(textStartColumn - 1, 41));
    formout7_(paragraph.str());
    formout7_(LineBuilder::blank());

    if (dialect_ == Dialect::Screen) {
        // The key that ended the entry is in the CRT status: KEY-F10 and KEY-BACK (Esc, F9)
        // are its conditions in the skeleton.
        formout7_(LineBuilder()
                      .literal("     ACCEPT ")
                      .trimmed(source.screenName.view())
                      .periodIfRoom()
                      .str());
        writeAt7("     IF KEY-F10");
        writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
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
        writeAt7(field.kind == ItemKind::Alphanumeric ? "             AUTO-SKIP UPDATE SPACE-FILL."
                                                      : "             AUTO-SKIP UPDATE ZERO-FILL.");
        writeAt7("     ACCEPT BACK-TAB FROM ESCAPE KEY.");
        writeAt7("     IF BACK-TAB = 11");
        writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
        writeAt7("     IF BACK-TAB = 01 OR 10");
    }
    if (firstAfterKey) {
        writeAt7("         IF SKIP-KEY-FIELDS = \"Y\"");
        writeAt7("             MOVE \"Y\" TO BACK-OUT-FLAG");
        writeAt7("             GO TO P-7000-ENTER-DATA-EXIT");
        writeAt7("         ELSE");
    }
    if (counter == "01") {
        writeAt7("         MOVE \"Y\" TO BACK-OUT-FLAG");
        writeAt7("         GO TO P-7000-ENTER-DATA-EXIT.");
    } else {
        formout7_(LineBuilder().literal("         GO TO ").trimmed(previousParagraph.view()).str());
    }
    previousParagraph.assign(saved.view().substr(1));
    formout7_(LineBuilder::blank());
    if (lastKeyField) keyBlock(params);
}

void AcceptWriter::keyBlock(const GenerationParameters& params) {
    // FUNCTION is a reserved word of GnuCOBOL: the classic skeleton replaces it, the screen
    // dialect names the item WS-FUNCTION itself.
    const bool screen = dialect_ == Dialect::Screen;
    formout7_(LineBuilder::blank());
    writeAt7(screen ? "     MOVE \"C\" TO WS-FUNCTION." : "     MOVE \"C\" TO FUNCTION.");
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

void AcceptWriter::tail() {
    formout7_(LineBuilder::blank());
    writeAt7(" P-7000-ENTER-DATA-EXIT.");
    writeAt7("     EXIT.");
    formout7_(LineBuilder::blank());
}

} // namespace korvante
