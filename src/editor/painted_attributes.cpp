/*
 * Keeps a sparse list of attributes per form line, looked up by the column where a field starts.
 * Loading and storing both walk the fields of the form and turn each place into a file key, so an
 * entry is tied to a screen position in memory and to line and field ordinals on file. Storing
 * first works out which keys should hold attributes, then empties the others and writes the wanted
 * ones.
 */
#include "editor/painted_attributes.h"

#include <algorithm>

#include "generator/field_places.h"
#include "generator/row_scanner.h"

namespace korvante {

namespace {

constexpr int firstFieldLine = 3;
constexpr int lastFieldLine = 22;

std::vector<FieldAttributesAt>& lineOf(PaintedAttributes& a, int line) {
    return a.lines[static_cast<std::size_t>(line - 1)];
}

} // namespace

const FieldAttributesAt* PaintedAttributes::find(int line, int column) const {
    if (line < 1 || line > 23) return nullptr;
    const auto& entries = lines[static_cast<std::size_t>(line - 1)];
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const FieldAttributesAt& e) { return e.column == column; });
    return it == entries.end() ? nullptr : &*it;
}

// The line is not range-checked here as it is in find, so it must be 1 to 23. Empty attributes
// still leave an entry marked as changed, which is how a clearing reaches the save.
void PaintedAttributes::set(int line, int column, const FieldAttributes& attributes) {
    auto& entries = lineOf(*this, line);
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const FieldAttributesAt& e) { return e.column == column; });
    if (it != entries.end()) {
        it->attributes = attributes;
        it->changed = true;
    } else {
        entries.push_back({column, attributes, true});
    }
}

bool PaintedAttributes::has(int line, int column) const {
    const FieldAttributesAt* entry = find(line, column);
    return entry != nullptr && !entry->attributes.empty();
}

bool PaintedAttributes::anyChanged() const {
    for (const auto& entries : lines)
        for (const auto& e : entries)
            if (e.changed) return true;
    return false;
}

std::optional<FormItem> fieldAt(const FormRow& row, int line, int column, ScreenMode mode) {
    if (line < firstFieldLine || line > lastFieldLine) return std::nullopt;
    for (const FormItem& item : scanRow(row.view(), line - 2, workingWidth(mode)).items)
        if (item.isField() && column >= item.startColumn &&
            column < item.startColumn + item.length())
            return item;
    return std::nullopt;
}

PaintedAttributes loadPaintedAttributes(const FormRecord& form, ScreenMode mode) {
    PaintedAttributes painted;
    FieldStore store;
    if (!store.openExisting().isOk()) return painted;
    for (const FieldPlace& f : fieldPlaces(form.lines, workingWidth(mode))) {
        FieldAttributes attributes;
        const FieldKey key = fieldKey(form.name, f.ordinals.line, f.ordinals.field);
        if (store.readAttributes(key, attributes).isOk() && !attributes.empty()) {
            // Loaded entries start as unchanged, so anyChanged reports only what set has touched.
            lineOf(painted, f.formLine).push_back({f.column, attributes, false});
            painted.keysOnFile.push_back(key);
        }
    }
    return painted;
}

FileResult storePaintedAttributes(const PaintedAttributes& attributes, const FormRecord& form,
                                  ScreenMode mode) {
    // Keys found at the opening force the full pass even without a change, since their fields may
    // have moved to other ordinals.
    if (!attributes.anyChanged() && attributes.keysOnFile.empty()) return FileResult::done();
    std::vector<std::pair<FieldKey, FieldAttributes>> wanted;
    for (const FieldPlace& f : fieldPlaces(form.lines, workingWidth(mode)))
        if (const FieldAttributesAt* e = attributes.find(f.formLine, f.column);
            e != nullptr && !e->attributes.empty())
            wanted.emplace_back(fieldKey(form.name, f.ordinals.line, f.ordinals.field),
                                e->attributes);
    FieldStore store;
    FileStatus s = store.open();
    // Declared after the store, so it is destroyed before it on every return.
    FieldBatch batch(store);
    if (s.isOk()) s = batch.begin();
    // Every key of the form on file now, not only the ones read at the opening: the save has
    // moved the attributes with their fields.
    std::vector<std::pair<std::string, std::string>> onFile;
    if (s.isOk()) s = store.readAttributeTexts(formKeyPrefix(form.name), onFile);
    for (const auto& entry : onFile) {
        if (!s.isOk()) break;
        const FieldKey key(entry.first);
        // A field moved from line ordinal 3 to 4 has only its new key in wanted, so the old key is
        // emptied here. Keys still wanted are left for the next loop.
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const auto& w) { return w.first == key; }))
            s = store.storeAttributes(key, FieldAttributes{});
    }
    for (const auto& [key, a] : wanted) {
        if (!s.isOk()) break;
        s = store.storeAttributes(key, a);
    }
    // Reached with a good status only if every earlier step succeeded; otherwise s still holds the
    // first failure, which the return reports.
    if (s.isOk()) s = batch.commit();
    return s.isOk() ? FileResult::done() : store.failure(s);
}

} // namespace korvante
