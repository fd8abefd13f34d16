#include "generator/file_layout_writer.h"

#include <cstdlib>

#include "generator/line_builder.h"

namespace korvante {

void FileLayoutWriter::head(const GenerationParameters& params) {
    const std::string_view file = params.dataFileName.view();
    formout8_(LineBuilder::blank());
    if (params.fdInCopylib.view() == "N") {
        formout8_(LineBuilder()
                      .literal(" FD ")
                      .trimmed(file)
                      .literal("    LABEL RECORD IS STANDARD")
                      .str());
        formout8_(LineBuilder()
                      .literal("       VALUE OF FILE-ID IS '")
                      .trimmed(file)
                      .literal(".DAT'.")
                      .str());
    }
    if (!params.copylibName.blank()) {
        formout8_(LineBuilder::blank());
        formout8_(LineBuilder()
                      .literal(" COPY ")
                      .trimmed(params.copylibName.view())
                      .literal(".CPY.")
                      .str());
    }
    formout8_(LineBuilder::blank());
}

void FileLayoutWriter::inputField(const FormItem& field, const FieldSource& source,
                                  const GenerationParameters& params,
                                  const std::string& entryCounter) {
    if (!params.copylibName.blank()) return;
    const std::string_view preface = source.preface.view();
    if (entryCounter == "01") {
        formout8_(LineBuilder().literal(" 01  ").trimmed(preface).literal("REC.").str());
        if (params.keyGroupFlag.view() == "K")
            formout8_(LineBuilder().literal("     05  ").trimmed(preface).literal("KEY.").str());
    }
    const std::string lastKey{'0', params.keyFieldCount.data[0]};
    LineBuilder line;
    line.upTo(entryCounter <= lastKey ? "         07  :" : "     05  :", ':');
    line.trimmed(preface).value(source.fieldName.view());

    if (field.kind == ItemKind::Alphanumeric) {
        line.literal("     PIC X(").value(twoDigits(unsigned(field.length()))).literal(").");
        formout8_(line.str());
        return;
    }
    // Commas are editing characters, not digits of the record item.
    const std::string integer =
        twoDigits(static_cast<unsigned>(std::abs(field.integerLength - field.commaCount)));
    if (field.decimalPlaces > 0) {
        line.literal("     PIC S9(").value(integer).literal(")V9(");
        line.value(twoDigits(unsigned(field.decimalPlaces))).literal(") COMP-3.");
    } else if (field.minusCount == 0) {
        line.literal("     PIC 9(").value(integer).literal(").");
    } else if (integer <= "08") {
        line.literal("     PIC S9(").value(integer).literal(") COMP.");
    } else {
        line.literal("     PIC S9(").value(integer).literal(") COMP-3.");
    }
    formout8_(line.str());
}

} // namespace korvante
