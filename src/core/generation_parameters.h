#pragma once
// The values a generation needs about the data file behind the screen. Loaded from the
// form's three parameter records, edited by the parameters dialog, read by the generator.

#include "core/fixed_text.h"

namespace korvante {

struct GenerationParameters {
    Fixed<8> dataFileName;
    Fixed<1> keyGroupFlag{"K"};
    Fixed<1> keyFieldCount{"1"}; // one character; its digit value is used
    Fixed<18> recordName;
    Fixed<9> workingPreface;
    Fixed<9> trimmedPreface;
    Fixed<17> sourceProgramName;
    Fixed<8> programBaseName;
    Fixed<8> programExtension;
    Fixed<8> copylibName;
    Fixed<1> fdInCopylib{"N"};
    Fixed<19> keyName;

    friend bool operator==(const GenerationParameters&, const GenerationParameters&) = default;
};

// Trimmed preface := working preface up to its first space, space-filled to 9.
void deriveTrimmedPreface(GenerationParameters& p);

// Split the source program name at its first "." into base name and extension;
// a second "." ends the extension.
void deriveProgramName(GenerationParameters& p);

// No copylib: record name = trimmed preface + "REC", key name = trimmed preface + "KEY",
// FD-in-copylib flag "N".
void deriveNoCopylibNames(GenerationParameters& p);

} // namespace korvante
