#include "generator/copybook_writer.h"

#include "generator/file_layout_writer.h"

namespace korvante {

std::string copybookText(std::span<const SettledField> fields, const GenerationParameters& params) {
    // FORMOUT8 as without a copylib: its head writes the FD exactly when the copybook is to
    // hold it, and the record follows from the input fields.
    GenerationParameters layout = params;
    layout.copylibName.assign("");
    layout.fdInCopylib.assign(params.fdInCopylib.view() == "N" ? "Y" : "N");
    MemoryModules sink;
    FileLayoutWriter writer(sink);
    writer.head(layout);
    unsigned counter = 0;
    for (const SettledField& f : fields)
        if (f.source.screenInput) writer.inputField(f.item, f.source, layout, twoDigits(++counter));
    std::string text;
    for (const std::string& line : sink.lines(Module::Formout8))
        if (!line.empty()) text += line + "\n";
    return text;
}

} // namespace korvante
