#include "editor/form_leaving.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "editor/problem_line.h"
#include "generator/field_places.h"
#include "library/field_store.h"
#include "library/form_operations.h"
#include "library/form_unit.h"

namespace korvante {

namespace {

// The records the form's field records become: its parameter records as they are, and for
// each field still there the record it had, under its new key.
std::vector<FieldRecordText> followingRecords(const std::vector<FieldRecordText>& before,
                                              const FormLines& base, const FormRecord& form,
                                              const std::array<int, 23>& origin) {
    std::map<std::string, FieldRecordText> byKey;
    std::vector<FieldRecordText> after;
    for (const FieldRecordText& record : before) {
        const std::string key = record.str().substr(0, FieldKey::size());
        if (key.compare(FormName::size() + 2, 2, "00") == 0)
            after.push_back(record);
        else
            byKey.emplace(key, record);
    }
    for (const KeptField& kept : keptFields(base, form.lines, origin)) {
        const auto it = byKey.find(fieldKey(form.name, kept.before.line, kept.before.field).str());
        if (it == byKey.end()) continue;
        after.push_back(
            FieldRecordText(fieldKey(form.name, kept.after.line, kept.after.field).str() +
                            it->second.str().substr(FieldKey::size())));
    }
    std::sort(after.begin(), after.end(), [](const FieldRecordText& a, const FieldRecordText& b) {
        return a.view() < b.view();
    });
    return after;
}

// The form's field attributes as they follow their fields, as followingRecords does for the
// records: a field still there keeps its attributes under its new key, a field gone has none.
std::vector<KeyedAttributes> followingAttributes(const std::vector<KeyedAttributes>& before,
                                                 const FormLines& base, const FormRecord& form,
                                                 const std::array<int, 23>& origin) {
    std::vector<KeyedAttributes> after;
    for (const KeptField& kept : keptFields(base, form.lines, origin)) {
        const FieldKey from = fieldKey(form.name, kept.before.line, kept.before.field);
        const auto it = std::find_if(before.begin(), before.end(),
                                     [&](const KeyedAttributes& a) { return a.key == from; });
        if (it != before.end())
            after.push_back(
                {fieldKey(form.name, kept.after.line, kept.after.field), it->attributes});
    }
    std::sort(after.begin(), after.end(), [](const KeyedAttributes& a, const KeyedAttributes& b) {
        return a.key.view() < b.key.view();
    });
    return after;
}

// Every field stands where it stood when the form was opened (the same line, column, kind
// and ordinals), so no record has to move.
bool sameFields(const EditorState& state) {
    const int width = std::max(fieldWidth(state.opened.lines), fieldWidth(state.current.lines));
    const std::size_t count = fieldPlaces(state.opened.lines, width).size();
    const auto kept = keptFields(state.opened.lines, state.current.lines, state.origin);
    return kept.size() == count && fieldPlaces(state.current.lines, width).size() == count &&
           std::all_of(kept.begin(), kept.end(),
                       [](const KeptField& k) { return k.before == k.after; });
}

enum class Attempt {
    Stored,
    Failed,
    Changed // the form on file is not the one opened; nothing written
};

// The form on file, if any, into onFile; whether it is the one the painter opened.
bool asOpened(FormStore& forms, const EditorState& state, std::optional<FormRecord>& onFile,
              FileStatus& status) {
    FormRecord record;
    record.name = state.current.name;
    status = forms.read(record);
    if (status.isOk()) onFile = record;
    if (status.isInvalidKey()) status = FileStatus::ok();
    return state.found ? onFile && *onFile == state.opened : !onFile;
}

// One attempt to store the form. With overwrite the form on file is replaced whatever it is,
// and the records follow the fields from it, line for line.
Attempt store(Terminal& terminal, FormStore& forms, EditorState& state, bool overwrite) {
    FieldStore fields;
    // Fields where they were have their records where they are: FIELDIN.DAT is not touched.
    if (overwrite || !sameFields(state)) {
        const FileStatus opened = fields.openExisting();
        // Another copy holding the file is waited for; a file that is no library holds no
        // record to move, and the generation says what is wrong with it.
        if (opened == FileStatus::locked()) {
            showProblemLine(terminal, fields.failure(opened).text(), opened);
            return Attempt::Failed;
        }
    }
    std::optional<FormRecord> onFile;
    FileStatus status;
    if (!fields.isOpen()) {
        // No record to move: the form alone.
        if (status = forms.beginBatch(); !status.isOk()) {
            showProblemLine(terminal, forms.lastFailure().text(), status);
            return Attempt::Failed;
        }
        const bool same = asOpened(forms, state, onFile, status);
        if (status.isOk() && !same && !overwrite) {
            static_cast<void>(forms.rollbackBatch());
            return Attempt::Changed;
        }
        if (status.isOk()) status = storeForm(forms, state.current, true);
        if (status.isOk()) status = forms.commitBatch();
        if (status.isOk()) return Attempt::Stored;
        static_cast<void>(forms.rollbackBatch());
        showProblemLine(terminal, forms.lastFailure().text(), status);
        return Attempt::Failed;
    }

    FormUnit unit(forms, fields);
    auto failed = [&](FileStatus s) {
        unit.rollback();
        showProblemLine(terminal, unit.failure().text(), s);
        return Attempt::Failed;
    };
    if (status = unit.begin(); !status.isOk()) return failed(status);
    const bool same = asOpened(forms, state, onFile, status);
    if (!status.isOk()) {
        showProblemLine(terminal, forms.lastFailure().text(), status);
        unit.rollback();
        return Attempt::Failed;
    }
    if (!same && !overwrite) {
        unit.rollback();
        return Attempt::Changed;
    }
    std::vector<FieldRecordText> before;
    std::vector<KeyedAttributes> attributesBefore;
    status = readFormRecords(fields, state.current.name, before);
    if (status.isOk())
        status =
            fields.readAttributesWithPrefix(formKeyPrefix(state.current.name), attributesBefore);
    if (!status.isOk()) {
        showProblemLine(terminal, fields.failure(status).text(), status);
        unit.rollback();
        return Attempt::Failed;
    }
    // Overwriting another copy's form: its records belong to its lines, which this painter
    // did not follow, so a field keeps its record only where it stands where that form had it.
    const FormLines base = same ? state.opened.lines : onFile ? onFile->lines : FormLines{};
    const std::array<int, 23> origin = same ? state.origin : unmovedLines();
    const std::vector<FieldRecordText> after =
        followingRecords(before, base, state.current, origin);
    // The attributes move with the records, in the same unit (the painter then stores the ones
    // it holds over them).
    const std::vector<KeyedAttributes> attributesAfter =
        followingAttributes(attributesBefore, base, state.current, origin);
    if (attributesBefore.empty())
        status = after == before ? unit.store(state.current) : unit.replace(state.current, after);
    else if (after == before && attributesAfter == attributesBefore)
        status = unit.store(state.current);
    else
        status = unit.replace(state.current, after, attributesAfter);
    if (status.isOk()) status = unit.commit();
    if (!status.isOk()) return failed(status);
    return Attempt::Stored;
}

// Asked until the answer is Y or N.
bool askToOverwrite(Terminal& terminal) {
    Fixed<1> answer;
    do {
        answer.fill(' ');
        terminal.clearFrom({24, 1});
        terminal.show({24, 1}, editor_text::changedQuestion);
        terminal.accept({24, static_cast<int>(editor_text::changedQuestion.size()) + 2}, answer,
                        EntryStyle::Confirm);
    } while (answer.data[0] != 'Y' && answer.data[0] != 'N');
    return answer.data[0] == 'Y';
}

} // namespace

SaveEnd saveForm(Terminal& terminal, FormStore& forms, EditorState& state) {
    // What the screen shows is what is kept, rows typed and left without Enter included.
    state.current.lines = state.screenCopy;
    if (state.current.blank()) return SaveEnd::Stored;
    Attempt attempt = store(terminal, forms, state, false);
    if (attempt == Attempt::Changed) {
        if (!askToOverwrite(terminal)) {
            terminal.clearFrom({24, 1});
            terminal.show({24, 1}, editor_text::notStoredHint);
            return SaveEnd::NotStored;
        }
        terminal.clearFrom({24, 1});
        attempt = store(terminal, forms, state, true);
    }
    if (attempt != Attempt::Stored) return SaveEnd::Failed;
    // The form on file is now this one: a later save (after the attributes failed to store)
    // is no change by another copy.
    state.opened = state.current;
    state.found = true;
    state.origin = unmovedLines();
    return SaveEnd::Stored;
}

namespace {

// The delete question, asked until the answer is Y or N; a failure of the last attempt stays
// on line 24 meanwhile.
char askToDelete(Terminal& terminal, const FormStore& forms, std::optional<FileStatus> failed) {
    Fixed<1> answer;
    do {
        answer.fill(' ');
        terminal.show({23, 1}, editor_text::deleteQuestion);
        terminal.clearFrom();
        if (failed) showProblemLine(terminal, forms.lastFailure().text(), *failed);
        terminal.accept({23, 42}, answer, EntryStyle::Confirm);
    } while (answer.data[0] != 'Y' && answer.data[0] != 'N');
    return answer.data[0];
}

} // namespace

void deleteForm(Terminal& terminal, FormStore& forms, const EditorState& state) {
    if (!state.found) {
        terminal.show({23, 5}, editor_text::notOnFile);
        return;
    }
    std::optional<FileStatus> failed;
    while (askToDelete(terminal, forms, failed) == 'Y') {
        const FileStatus status = forms.remove(state.current.name);
        // Gone already is what the user asked for; anything else left the form on file.
        if (status.isOk() || status.isInvalidKey()) return;
        failed = status;
    }
}

} // namespace korvante
