/*
 * Runs a table of prompts as a small state machine: the question number picks a row, the row says
 * where the answer is kept and where F9 leads, and the loop picks the next question. Answers go
 * into the caller's parameters as they are given, so going back shows them again and leaving early
 * does not undo them.
 */
#include "fields/parameters_dialog.h"

#include <span>

namespace korvante {

namespace {

// The values index questions[], and the dialog steps forward with ++q, so the order here is also
// the asking order.
enum Question : int {
    fileName = 1,
    preface,
    copylib,
    fdInCopylib,
    recordName,
    keyCount,
    keyName,
    programName,
};

struct QuestionRow {
    std::string_view prompt;
    int column; // of the entry on line 23
    EntryStyle style;
    int backTo; // question that F9 returns to; 0 is the caller
    std::span<char> (*value)(GenerationParameters&);
};

// Row 0 is a filler because questions count from 1; its value pointer is null, so it must not be
// asked.
constexpr QuestionRow questions[] = {
    {},
    {"Enter File Name", 22, EntryStyle::Text, 0,
     [](GenerationParameters& p) { return std::span<char>(p.dataFileName.data); }},
    {"Enter Record Name Preface (ie. E-)", 40, EntryStyle::Text, fileName,
     [](GenerationParameters& p) { return std::span<char>(p.workingPreface.data); }},
    {"Enter Copylib Module Name or Spaces if None", 49, EntryStyle::Text, preface,
     [](GenerationParameters& p) { return std::span<char>(p.copylibName.data); }},
    {"Is the FD included in the Copylib? (Y/N)", 47, EntryStyle::Text, copylib,
     [](GenerationParameters& p) { return std::span<char>(p.fdInCopylib.data); }},
    {"Enter Record Name", 25, EntryStyle::Text, copylib,
     [](GenerationParameters& p) { return std::span<char>(p.recordName.data); }},
    {"Enter number of Fields to include in Key", 48, EntryStyle::Digit, copylib,
     [](GenerationParameters& p) { return std::span<char>(p.keyFieldCount.data); }},
    {"Enter Key Name", 21, EntryStyle::Text, keyCount,
     [](GenerationParameters& p) { return std::span<char>(p.keyName.data); }},
    {"Enter Source Program Name", 37, EntryStyle::Text, keyCount,
     [](GenerationParameters& p) { return std::span<char>(p.sourceProgramName.data); }},
};

// Asks question q, the entry opening with the current value. Returns true when it ended
// with F9.
bool ask(Terminal& terminal, GenerationParameters& params, int q) {
    const QuestionRow& row = questions[q];
    std::span<char> value = row.value(params);
    terminal.show({23, 5}, row.prompt);
    terminal.clearFrom();
    std::string item(value.begin(), value.end());
    terminal.accept({23, row.column}, item, static_cast<int>(value.size()), row.style);
    // Padding to the field's width makes the copy overwrite the whole field, so a shorter answer
    // leaves no tail of the old one.
    std::string text = padded(item, value.size());
    std::copy(text.begin(), text.end(), value.begin());
    return terminal.lastKey() == KeyCode::F9;
}

} // namespace

ParametersExit runParametersDialog(Terminal& terminal, GenerationParameters& params) {
    int q = fileName;
    for (;;) {
        bool back = ask(terminal, params, q);
        // Done before F9 is acted on, since ask stores the typed preface either way.
        if (q == preface) deriveTrimmedPreface(params);
        if (back) {
            if (questions[q].backTo == 0) return ParametersExit::BackToNaming;
            q = questions[q].backTo;
            continue;
        }
        switch (q) {
        case copylib:
            if (params.copylibName.blank()) {
                deriveNoCopylibNames(params);
                q = keyCount;
            } else {
                q = fdInCopylib;
            }
            break;
        case fdInCopylib:
            // Any other answer leaves q unchanged, so the question is asked again.
            if (params.fdInCopylib.view() == "Y" || params.fdInCopylib.view() == "N")
                q = recordName;
            break;
        case keyCount:
            // With a blank copylib the questions run 1, 2, 3, 6, 8; with one named, 1 to 8.
            q = params.copylibName.blank() ? programName : keyName;
            break;
        case programName:
            deriveProgramName(params);
            return ParametersExit::Done;
        default:
            ++q;
            break;
        }
    }
}

void askPreface(Terminal& terminal, GenerationParameters& params) {
    int q = preface;
    for (;;) {
        bool back = ask(terminal, params, q);
        // F9 at the file name meets neither branch, so q stays; backTo is not used here.
        if (q == preface) {
            deriveTrimmedPreface(params);
            if (!back) return;
            q = fileName;
        } else if (!back) {
            q = preface;
        }
    }
}

} // namespace korvante
