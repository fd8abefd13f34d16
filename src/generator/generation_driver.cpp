/*
 * Walks the form row by row and hands each scanned item to the module writers, which all append to
 * one shared sink. In screen mode heads come before the rows and tails after them. A field is
 * settled by the provider before a writer sees it, so a restart or stop returns at once, with no
 * lines for that field and no tails.
 */
#include "generator/generation_driver.h"

#include <string>

#include "generator/accept_writer.h"
#include "generator/compare_tables_writer.h"
#include "generator/display_writer.h"
#include "generator/file_layout_writer.h"
#include "generator/file_moves_writer.h"
#include "generator/formout_writer.h"
#include "generator/row_scanner.h"
#include "generator/screen_layout_writer.h"

namespace korvante {

namespace {

// The module writers of one generation; constructing them anew resets every counter.
struct Writers {
    Writers(ModuleSink& sink, Dialect d)
        : formout(sink), screenLayout(sink), compare(sink), moves(sink, d), display(sink, d),
          accept(sink, d), layout(sink), dialect(d) {}
    FormoutWriter formout;
    ScreenLayoutWriter screenLayout;
    CompareTablesWriter compare;
    FileMovesWriter moves;
    DisplayWriter display;
    AcceptWriter accept;
    FileLayoutWriter layout;
    Dialect dialect;
    bool screenDialect() const { return dialect == Dialect::Screen; }
};

// textBefore: the row's text between the previous field (or the row's start) and this one.
Settlement fieldSequence(Writers& w, const FormItem& field, const GenerationParameters& params,
                         FieldSourceProvider& provider, std::string_view textBefore) {
    FieldSource source;
    // Settling fills source, which all the writers below read, so it has to come first; any other
    // outcome leaves before a line of this field is written.
    if (Settlement s = provider.settle(field, source); s != Settlement::Settled) return s;
    if (w.screenDialect())
        w.screenLayout.field(field, source);
    else
        w.formout.field(field, source);
    if (source.screenInput) w.moves.initializeField(field, source);
    // Left out only for a non-numeric input field in the screen dialect; a numeric one there still
    // gets its move.
    if (!w.screenDialect() || !source.screenInput || field.kind == ItemKind::Numeric)
        w.moves.moveToDisplayField(field, source);
    w.display.fieldLook(field, source);
    if (!source.screenInput) return Settlement::Settled;
    w.accept.inputField(field, source, params, textBefore);
    // Read once accept has handled the field, then passed to both writers below so that they work
    // from the same counter.
    const std::string counter = w.accept.entryCounter();
    w.layout.inputField(field, source, params, counter);
    w.compare.inputField(field, source, counter);
    return Settlement::Settled;
}

} // namespace

GenerationEnd generateModules(const FormText& rows, ScreenMode mode,
                              const GenerationParameters& params, FieldSourceProvider& source,
                              ModuleSink& sink, Dialect dialect) {
    const bool screen = mode == ScreenMode::Screen;
    // The writers get the dialect that generatedDialect derives from the mode, so from here on
    // w.screenDialect() decides, not the dialect argument.
    Writers w(sink, generatedDialect(mode, dialect));
    if (screen) {
        w.compare.loadTablesHead();
        w.compare.moveCompareHead();
        w.moves.initializeHead();
        w.moves.moveToDisplayHead();
        w.display.head();
        w.accept.head();
        w.layout.head(params);
        if (w.screenDialect()) w.screenLayout.head();
    }
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        if (!w.screenDialect()) w.formout.rowHead(row);
        const std::string text = padded(rows[static_cast<std::size_t>(row - 1)], 132);
        const ScannedRow scanned = scanRow(text, row, workingWidth(mode));
        if (scanned.blank) {
            // A level-01 record needs an item below it, so a blank row still gets a filler in the
            // classic layout; its separators and display line are skipped.
            if (!w.screenDialect()) w.formout.blankRowFiller();
            continue;
        }
        w.compare.rowSeparator();
        w.moves.initializeRowSeparator();
        w.moves.moveToDisplayRowSeparator();
        w.display.row(row);
        std::string textBefore;
        for (const FormItem& item : scanned.items) {
            if (!item.isField()) {
                if (w.screenDialect())
                    w.screenLayout.literalChunk(item, row);
                else
                    w.formout.literalChunk(item);
                textBefore += item.text;
                continue;
            }
            const Settlement settled = fieldSequence(w, item, params, source, textBefore);
            // Each field gets only the text since the field before it: in a row with NAME: and a
            // field, then AGE: and a field, the second is handed AGE: without NAME:.
            textBefore.clear();
            switch (settled) {
            case Settlement::Settled:
                break;
            case Settlement::Restart:
                return GenerationEnd::Restart;
            case Settlement::Stop:
                return GenerationEnd::Stopped;
            }
        }
    }
    if (screen) {
        w.compare.loadTablesTail();
        w.compare.moveCompareTail();
        w.accept.tail();
    }
    return GenerationEnd::Complete;
}

} // namespace korvante
