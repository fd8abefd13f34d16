#include "fields/field_source_dialog.h"

#include <algorithm>

#include "fields/parameters_dialog.h"
#include "form/form_view.h"
#include "terminal/fast_video.h"

namespace korvante {

namespace {
constexpr int rightViewStart = 53; // form column shown in screen column 1 of the right view

bool loneLetter(const Fixed<18>& answer, char letter) {
    return answer.data[0] == letter && allSpaces(answer.view().substr(1));
}

// The values of the generation other than the preface, which each field may change.
bool sameBesidesPreface(const GenerationParameters& a, GenerationParameters b) {
    b.workingPreface = a.workingPreface;
    b.trimmedPreface = a.trimmedPreface;
    return a == b;
}
} // namespace

FieldSourceDialog::FieldSourceDialog(Terminal& terminal, const PaintedForm& state,
                                     FieldStore& store, GenerationParameters& params,
                                     NamingMode mode)
    : terminal_(terminal), state_(state), store_(store), params_(params), mode_(mode) {}

// Brings the field's half of a report-mode form on screen and returns its screen column.
// A redraw puts the editor's help line on line 23, so the prompt is shown again after it.
int FieldSourceDialog::chooseView(const FormItem& field) {
    int lastColumn = field.startColumn + field.length() - 1;
    int testColumn = field.startColumn < rightViewStart ? field.startColumn : lastColumn;
    if (testColumn <= 80) {
        // A report form may still show the right view the editor was left in.
        bool unknownView = view_ == ViewHalf::None && state_.mode == ScreenMode::Report;
        if (view_ == ViewHalf::Right || unknownView) {
            view_ = ViewHalf::Left;
            showLeftView(terminal_, state_);
            promptShown_ = false;
        }
        return field.startColumn;
    }
    if (view_ != ViewHalf::Right) {
        showRightView(terminal_, state_);
        promptShown_ = false;
    }
    view_ = ViewHalf::Right;
    if (!rightPromptShown_) {
        showPrompt(true);
        rightPromptShown_ = true;
    }
    return field.startColumn - (rightViewStart - 1);
}

void FieldSourceDialog::showPrompt(bool trailingSpace) {
    // After a view redraw line 23 holds the editor's help line; its first letter would
    // otherwise stay in front of the prompt.
    terminal_.show({23, 1}, " ");
    terminal_.show({23, 2}, "Enter file name for field ");
    terminal_.show(params_.trimmedPreface.view());
    terminal_.clearFrom();
    terminal_.show({23, 55},
                   trailingSpace ? "or Screen Input (Y/N/\\) " : "or Screen Input (Y/N/\\)");
}

Settlement FieldSourceDialog::stop(FileStatus status) {
    failure_ = store_.failure(status);
    return Settlement::Stop;
}

FieldSourceDialog::Answer FieldSourceDialog::askName(FieldSourceRecord& record, const FieldKey& key,
                                                     KeyCode& ended) {
    for (;;) {
        Fixed<18> answer = record.fieldName;
        terminal_.show({23, 79}, record.screenInput.view());
        ended = terminal_.accept({23, 37}, answer, EntryStyle::Text);
        if (ended == KeyCode::F9) {
            promptShown_ = false;
            rightPromptShown_ = false;
            terminal_.clearFrom({23, 1});
            const GenerationParameters before = params_;
            askPreface(terminal_, params_);
            record.preface = params_.workingPreface;
            if (FileStatus s = rewriteField(store_, key, record); !s.isOk()) {
                failure_ = store_.failure(s);
                return Answer::Failed;
            }
            // A new file name from the preface question's F9 path: the modules written so
            // far name the old one, so they are all written again.
            return sameBesidesPreface(before, params_) ? Answer::NewPreface : Answer::NewParameters;
        }
        if (loneLetter(answer, 'Y') || loneLetter(answer, 'N')) {
            record.screenInput.assign(answer.view().substr(0, 1));
            continue;
        }
        if (!answer.blank()) record.fieldName = answer;
        return Answer::Named;
    }
}

Settlement FieldSourceDialog::settle(const FormItem& field, FieldSource& source) {
    const int line = field.rowNumber + 2;
    for (;;) {
        int column = chooseView(field);

        if (field.rowNumber != lastFieldRow_) ++lineOrdinal_;
        lastFieldRow_ = field.rowNumber;

        FieldKey key = fieldKey(state_.current.name, lineOrdinal_, field.fieldOrdinal);
        FieldSourceRecord record;
        if (FileStatus s =
                findOrCreateField(store_, key, params_.workingPreface, field.defaultName(), record);
            !s.isOk())
            return stop(s);

        if (record.preface != params_.workingPreface)
            terminal_.show({23, 28}, padded(trimmed(record.preface.view()), 9));
        params_.workingPreface = record.preface;
        deriveTrimmedPreface(params_);

        if (!promptShown_) {
            showPrompt(false);
            promptShown_ = true;
        }

        // Only the part of the field inside the view is marked, so the mark never spills
        // into the next screen line.
        int shown = std::clamp(Screen::cols - column + 1, 0, field.length());
        std::string_view text =
            std::string_view(field.text).substr(0, static_cast<std::size_t>(shown));
        videoWrite(terminal_, line, column, text, attr::magenta);

        KeyCode ended = KeyCode::Enter;
        if (mode_ == NamingMode::Enter) {
            switch (askName(record, key, ended)) {
            case Answer::Named:
                break;
            case Answer::NewPreface:
                continue;
            case Answer::NewParameters:
                return Settlement::Restart;
            case Answer::Failed:
                return Settlement::Stop;
            }
        }

        videoWrite(terminal_, line, column, text, attr::red);

        if (mode_ == NamingMode::Enter && ended == KeyCode::F10) mode_ = NamingMode::Default;
        if (mode_ == NamingMode::Enter)
            if (FileStatus s = rewriteField(store_, key, record); !s.isOk()) return stop(s);

        FieldAttributes attributes;
        if (FileStatus s = store_.readAttributes(key, attributes); !s.isOk()) return stop(s);
        source = prepareNames(record.fieldName.view(), record.preface.view(),
                              record.screenInput.view() == "Y", !params_.copylibName.blank());
        source.attributes = std::move(attributes);
        return Settlement::Settled;
    }
}

} // namespace korvante
