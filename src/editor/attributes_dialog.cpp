/*
 * Runs a small question loop over a table of attributes, on the bottom lines of the screen. The
 * lines are saved first, the answers collect in a copy of the caller's attributes, and on the way
 * out the lines are written back and the copy handed over. An answer passes through normalised and
 * then setAttribute, which may refuse it with a reason; the same question is then asked again. The
 * note function uses the same save and restore around a single wait for a key.
 */
#include "editor/attributes_dialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace korvante {

namespace {

constexpr int firstLine = 23;
constexpr int answerLength = static_cast<int>(kMaxAttributeText);

// The name is the key given to attributeValue and setAttribute, and normalised compares it too, so
// it must stay spelled as they expect. The flag turns on the Y/N handling in both directions.
struct Question {
    std::string_view name; // as the text form names it
    std::string_view prompt;
    bool flag;
};

constexpr Question questions[] = {
    {"foreground", "Foreground colour: black blue green cyan red magenta yellow white, 0-99",
     false},
    {"background", "Background colour: black blue green cyan red magenta yellow white, 0-99",
     false},
    {"highlight", "Highlight (Y/N)", true},
    {"lowlight", "Low-light (Y/N)", true},
    {"reverse", "Reverse video (Y/N)", true},
    {"blink", "Blink (Y/N)", true},
    {"underline", "Underline (Y/N)", true},
    {"required", "Required: refused when left empty (Y/N)", true},
    {"full", "Full: every position must be typed (Y/N)", true},
    {"uppercase", "Uppercase: letters taken as capitals (Y/N)", true},
    {"secure", "Secure: what is typed is not shown (Y/N)", true},
    {"min", "Smallest value allowed (a number, for a numeric field)", false},
    {"max", "Largest value allowed (a number, for a numeric field)", false},
    {"values", "Values allowed, separated by commas (for a text field)", false},
    {"message", "Message when a check fails (blank: one naming the field and the rule)", false},
    {"help", "Help shown on line 24 while the field is entered", false},
    {"default", "Value of the field in a new record", false},
};
constexpr int questionCount = static_cast<int>(std::size(questions));

// Lines 23 to 25, to give back after the dialog (the entry that called it puts the cursor
// back itself).
struct SavedLines {
    std::vector<Cell> cells;
};

SavedLines saveLines(const Terminal& terminal) {
    SavedLines saved;
    for (int line = firstLine; line <= Screen::rows; ++line)
        for (int col = 1; col <= Screen::cols; ++col)
            saved.cells.push_back(terminal.screen().at(line, col));
    return saved;
}

void restoreLines(Terminal& terminal, const SavedLines& saved) {
    std::size_t i = 0;
    for (int line = firstLine; line <= Screen::rows; ++line)
        for (int col = 1; col <= Screen::cols; ++col, ++i) {
            const char ch = static_cast<char>(saved.cells[i].ch);
            terminal.writeCells(line, col, {&ch, 1}, saved.cells[i].attr);
        }
}

// A flag answered Y or N (any case) is yes or no; a colour is taken in small letters.
std::string normalised(const Question& q, std::string answer) {
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    // Another single letter is not turned into yes or no; it goes on in small letters for
    // setAttribute to judge.
    if (q.flag && answer.size() == 1) {
        if (answer == "Y" || answer == "y") return "yes";
        if (answer == "N" || answer == "n") return "no";
    }
    if (q.flag || q.name == "foreground" || q.name == "background")
        for (char& c : answer)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return answer;
}

// The answer the question opens with: Y for a flag that is set, the value otherwise.
std::string shownValue(const Question& q, const FieldAttributes& a) {
    // A flag counts as set when its value is not empty, which matches askAttributes storing "no"
    // as an empty value.
    const std::string value = attributeValue(a, q.name);
    if (q.flag) return value.empty() ? "N" : "Y";
    return value;
}

std::string heading(const FormItem& field, int line, int number) {
    return "Field at line " + twoDigits(static_cast<unsigned>(line)) + " column " +
           std::to_string(field.startColumn) + ", " + std::to_string(number) + " of " +
           std::to_string(questionCount) + ": Enter next, F9 back, Esc keeps all";
}

} // namespace

bool askAttributes(Terminal& terminal, const FormItem& field, int line,
                   FieldAttributes& attributes) {
    const SavedLines saved = saveLines(terminal);
    FieldAttributes answers = attributes;
    int at = 0;
    std::string problem;
    bool kept = false;
    for (;;) {
        const Question& q = questions[at];
        terminal.clearFrom({firstLine, 1});
        terminal.show({firstLine, 1}, heading(field, line, at + 1));
        terminal.show({firstLine + 1, 1}, problem.empty() ? std::string(q.prompt) : problem);
        // Opens with the last value taken, also after a refusal: the refused text is gone and the
        // reason stands where the prompt was.
        std::string answer = shownValue(q, answers);
        const KeyCode key =
            terminal.accept({firstLine + 2, 1}, answer, answerLength, EntryStyle::Text);
        // Going back drops what was typed at this question; at the first question it stays there.
        if (key == KeyCode::F9) {
            problem.clear();
            at = std::max(0, at - 1);
            continue;
        }
        // Other keys ask the same question again from the stored value, without taking the typed
        // text.
        if (key != KeyCode::Enter && key != KeyCode::Esc) continue;
        // setAttribute works on a copy, so a refused value cannot disturb the answers taken so
        // far.
        FieldAttributes trial = answers;
        std::string value = normalised(q, answer);
        // A flag has no stored "no": N becomes "no", then empty, and is shown as N next time.
        if (q.flag && value == "no") value.clear();
        if (auto reason = setAttribute(trial, q.name, value)) {
            problem = "Not taken: " + std::string(q.name) + " " + *reason;
            continue;
        }
        problem.clear();
        answers = trial;
        // Esc comes here only after its own answer was taken, so a wrong value holds the dialog
        // open on Esc as well.
        if (key == KeyCode::Esc || at + 1 == questionCount) {
            kept = true;
            break;
        }
        ++at;
    }
    restoreLines(terminal, saved);
    if (kept) attributes = answers;
    return kept;
}

void showAttributesNote(Terminal& terminal, std::string_view text) {
    const SavedLines saved = saveLines(terminal);
    terminal.clearFrom({24, 1});
    // The text gets columns 1 to 79; column 80 is left for the one-character entry that waits for
    // the key.
    terminal.show({24, 1}, padded(text, 79));
    std::string key = " ";
    terminal.accept({24, 80}, key, 1, EntryStyle::KeyOnly);
    restoreLines(terminal, saved);
}

} // namespace korvante
