#pragma once
// What the COBOL compiler rejects in a generated program, one value per cause; shared by the
// picture rules and the compile checks.

namespace korvante {

enum class CompileProblem {
    // The picture as painted, written as the screen item's PICTURE.
    PictureSign,        // a "-" that is not the last character, or more than one
    PicturePoints,      // more than one "."
    PictureZAfterNine,  // a Z after a 9
    PictureZAfterPoint, // a 9 after a Z that stands behind the "."
    PictureDigits,      // more than 38 nines and nothing else
    PictureTooLong,     // too long for a screen item even with repeat counts (a note only)
    ClassicEntry,       // the classic entry cannot take the number as typed (a note only)
    // The record item derived from the picture.
    RecordNoInteger, // the commas leave it no digit before the point
    RecordDigits,    // more than 38 digits
    // Counts and parameters.
    TooManyInputFields, // the two-digit entry counter wraps at the 100th input field
    NoInputField,
    KeyFieldCount,        // not a digit from 1 to the number of input fields
    RecordNameUndeclared, // record or key name other than the record layout declares
    NoFileDescription,    // no copylib, yet the FD flag leaves the FD out
    // The copybook of the copylib module.
    CopybookMissing,     // not where cobc looks, or not readable
    CopybookUndeclared,  // a name the program uses that it does not declare as it must
    CopybookFileEntry,   // the FD missing, of another file, or there as well as FORMOUT8's
    CopybookFixedFormat, // a line that only fixed format takes; the program is free format
    // Names.
    NotAWord,     // not a COBOL word
    ReservedWord, // a word GnuCOBOL reserves in that place
    DeclaredTwice,
};

} // namespace korvante
