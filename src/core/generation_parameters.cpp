/*
 * Fills the derived generation parameters from the entered ones; deriveTrimmedPreface must run
 * before deriveNoCopylibNames, which reads its result.
 */
#include "core/generation_parameters.h"

#include <string>

namespace korvante {

void deriveTrimmedPreface(GenerationParameters& p) {
    p.trimmedPreface.assign(trimmed(p.workingPreface.view()));
}

void deriveProgramName(GenerationParameters& p) {
    std::string_view name = p.sourceProgramName.view();
    auto dot = name.find('.');
    // Without a dot the position is npos, and substr takes the whole name.
    p.programBaseName.assign(name.substr(0, dot));
    if (dot == std::string_view::npos) {
        p.programExtension.assign("");
        return;
    }
    p.programExtension.assign(upTo(name.substr(dot + 1), '.'));
}

void deriveNoCopylibNames(GenerationParameters& p) {
    // Drops the field's space fill, so "CUST" gives "CUSTREC" without a gap.
    std::string base(trimmed(p.trimmedPreface.view()));
    p.recordName.assign(base + "REC");
    p.keyName.assign(base + "KEY");
    p.fdInCopylib.assign("N");
}

} // namespace korvante
