/*
 * Changes a form together with its field records and attributes, although they lie in two files
 * that commit separately. FormUnit opens a batch on both, keeps the old field data as undo notes,
 * and adds a stamp with a hash of the new form. The fields commit first and the form second. If
 * the work breaks off in between, settling compares each stamp with the form on file: a match
 * drops the notes, a mismatch puts the old field data back. A count record tells whether there is
 * anything to settle.
 */
#include "library/form_unit.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "library/form_operations.h"

namespace korvante {

namespace {

constexpr std::size_t nameSize = FormName::size();
constexpr std::string_view undoMark = "~U";
constexpr std::string_view stampMark = "~N";

// What a unit changed of a form in FIELDIN.DAT, in the stamp after the hash: the records
// (a stamp of an earlier version has a space there), the records and the attributes, or the
// attributes alone. Only what the unit changed is put back.
constexpr std::size_t coverageAt = 16;
constexpr char recordsOnly = ' ';
constexpr char recordsAndAttributes = 'A';
constexpr char attributesOnly = 'a';

// Any character but 'a' counts as covering the records, so an unknown one is treated like a space.
bool coversRecords(char coverage) {
    return coverage != attributesOnly;
}
bool coversAttributes(char coverage) {
    return coverage == recordsAndAttributes || coverage == attributesOnly;
}
// Records alone give a space, records and attributes 'A', attributes alone 'a'.
char coverageOf(bool records, bool attributes) {
    return !attributes ? recordsOnly : records ? recordsAndAttributes : attributesOnly;
}
char coverageOf(std::string_view stampData) {
    return stampData.size() > coverageAt ? stampData[coverageAt] : recordsOnly;
}

// Six characters of name, two of mark and four of suffix: form ORDER1 with the undo mark and
// suffix 0001 gives "ORDER1~U0001". The live records have two spaces in place of the mark.
std::string keyOf(const FormName& form, std::string_view mark, std::string_view suffix) {
    return form.str() + std::string(mark) + std::string(suffix);
}

// The count lies under a name of six spaces, and its mark differs from the stamp mark, so the
// search for stamps passes over it.
FieldKey countKey() {
    return FieldKey(std::string(nameSize, ' ') + "~G0000");
}

FieldRecordText recordOf(std::string_view key, std::string_view data) {
    return FieldRecordText(std::string(key) + std::string(data));
}

// The result is a view into the record, which must outlive it.
std::string_view dataOf(const FieldRecordText& record) {
    return record.view().substr(FieldKey::size());
}

// Every record whose key starts with prefix, in key order.
FileStatus withPrefix(FieldStore& fields, const std::string& prefix,
                      std::vector<FieldRecordText>& records) {
    records.clear();
    FileStatus s = fields.startAfter(prefix);
    if (s.isInvalidKey()) return FileStatus::ok();
    FieldRecordText record;
    while (s.isOk() && (s = fields.readNext(record)).isOk()) {
        // Keys come in ascending order, so the first one with another prefix ends the group.
        if (record.view().substr(0, prefix.size()) != prefix) return FileStatus::ok();
        records.push_back(record);
    }
    return s.isEnd() ? FileStatus::ok() : s;
}

// Stops at the first failure and leaves the rest in place; the caller's batch is what makes the
// removal whole.
FileStatus removeAll(FieldStore& fields, const std::vector<FieldRecordText>& records) {
    FileStatus s = FileStatus::ok();
    for (std::size_t i = 0; s.isOk() && i < records.size(); ++i)
        s = fields.remove(FieldKey(records[i].view().substr(0, FieldKey::size())));
    return s;
}

// The number of open units; 0 when the count is not on file.
FileStatus readCount(FieldStore& fields, long& count) {
    count = 0;
    FieldRecordText record;
    const FileStatus s = fields.read(countKey(), record);
    if (s.isInvalidKey()) return FileStatus::ok();
    if (!s.isOk()) return s;
    // The data is padded with spaces, at which strtol() stops. Text without a number gives 0,
    // which the next line turns into 1.
    count = std::strtol(std::string(dataOf(record)).c_str(), nullptr, 10);
    if (count <= 0) count = 1; // a damaged count still says that something is open
    return s;
}

// A count of zero is stored as no record at all, which readCount() reports as 0 again.
FileStatus writeCount(FieldStore& fields, long count) {
    FieldRecordText record;
    const bool onFile = fields.read(countKey(), record).isOk();
    if (count <= 0) return onFile ? fields.remove(countKey()) : FileStatus::ok();
    std::string data = std::to_string(count);
    data.resize(kFieldDataWidth, ' ');
    const FieldRecordText next = recordOf(countKey().view(), data);
    return onFile ? fields.rewrite(next) : fields.write(next);
}

using SideTexts = std::vector<std::pair<std::string, std::string>>;

FileStatus removeTexts(FieldStore& fields, const SideTexts& texts) {
    FileStatus s = FileStatus::ok();
    for (std::size_t i = 0; s.isOk() && i < texts.size(); ++i)
        s = fields.storeAttributeText(FieldKey(texts[i].first), "");
    return s;
}

// The form's undo records and attributes and its stamp taken away.
FileStatus dropNotes(FieldStore& fields, const FormName& form) {
    std::vector<FieldRecordText> undo;
    SideTexts undoTexts;
    FileStatus s = withPrefix(fields, keyOf(form, undoMark, ""), undo);
    if (s.isOk()) s = removeAll(fields, undo);
    if (s.isOk()) s = fields.readAttributeTexts(keyOf(form, undoMark, ""), undoTexts);
    if (s.isOk()) s = removeTexts(fields, undoTexts);
    if (s.isOk()) s = fields.remove(FieldKey(keyOf(form, stampMark, "0000")));
    return s.isInvalidKey() ? FileStatus::ok() : s;
}

// The form's attributes become the ones its undo texts hold.
FileStatus putBackAttributes(FieldStore& fields, const FormName& form) {
    SideTexts undo;
    SideTexts now;
    FileStatus s = fields.readAttributeTexts(keyOf(form, undoMark, ""), undo);
    if (s.isOk()) s = fields.readAttributeTexts(formKeyPrefix(form), now);
    if (s.isOk()) s = removeTexts(fields, now);
    for (std::size_t i = 0; s.isOk() && i < undo.size(); ++i)
        s = fields.storeAttributeText(
            FieldKey(keyOf(form, "  ", std::string_view(undo[i].first).substr(nameSize + 2, 4))),
            undo[i].second);
    return s;
}

// The form's records (and attributes, when the unit changed them) become the ones its undo
// notes hold.
FileStatus putBack(FieldStore& fields, const FormName& form, char coverage) {
    if (coversAttributes(coverage))
        if (FileStatus s = putBackAttributes(fields, form); !s.isOk()) return s;
    if (!coversRecords(coverage)) return FileStatus::ok();
    std::vector<FieldRecordText> undo;
    std::vector<FieldRecordText> now;
    FileStatus s = withPrefix(fields, keyOf(form, undoMark, ""), undo);
    if (s.isOk()) s = readFormRecords(fields, form, now);
    if (s.isOk()) s = removeAll(fields, now);
    for (std::size_t i = 0; s.isOk() && i < undo.size(); ++i) {
        const std::string_view suffix = undo[i].view().substr(nameSize + 2, 4);
        s = fields.write(recordOf(keyOf(form, "  ", suffix), dataOf(undo[i])));
    }
    return s;
}

// Whether the form on file is the one the stamp names.
FileStatus committed(FormStore& forms, const FormName& name, std::string_view stamp, bool& yes) {
    FormRecord form;
    form.name = name;
    const FileStatus s = forms.read(form);
    yes = s.isOk() && formStamp(form) == stamp.substr(0, 16);
    return s.isInvalidKey() ? FileStatus::ok() : s;
}

// Forms whose stamp is on file, with the stamp's data.
FileStatus stamps(FieldStore& fields, std::vector<FieldRecordText>& found) {
    found.clear();
    FileStatus s = fields.startAfter("");
    if (s.isInvalidKey()) return FileStatus::ok();
    FieldRecordText record;
    while (s.isOk() && (s = fields.readNext(record)).isOk())
        if (record.view().substr(nameSize, 2) == stampMark) found.push_back(record);
    return s.isEnd() ? FileStatus::ok() : s;
}

// Settling touches both files; which one failed decides whose message is shown.
struct Settling {
    FileStatus status = FileStatus::ok();
    bool formsFailed = false;
};

// Expects a batch open on the fields, so that putting back, dropping the notes and clearing the
// count take effect together. The forms are only read.
Settling settle(FormStore& forms, FieldStore& fields) {
    long count = 0;
    FileStatus s = readCount(fields, count);
    if (!s.isOk() || count == 0) return {s, false};
    std::vector<FieldRecordText> found;
    s = stamps(fields, found);
    for (std::size_t i = 0; s.isOk() && i < found.size(); ++i) {
        const FormName name(found[i].view().substr(0, nameSize));
        bool yes = false;
        // Returned at once with formsFailed set: without the form there is no telling which way to
        // settle.
        if (FileStatus f = committed(forms, name, dataOf(found[i]), yes); !f.isOk())
            return {f, true};
        if (!yes) s = putBack(fields, name, coverageOf(dataOf(found[i])));
        if (s.isOk()) s = dropNotes(fields, name);
    }
    // Reached with a good status only when each stamp found has been dealt with; otherwise the
    // count stays and the next settling tries again.
    if (s.isOk()) s = writeCount(fields, 0);
    return {s, false};
}

} // namespace

// A 64-bit FNV-1a hash over the encoded record, so the name and all 23 lines count. It is always
// 16 hexadecimal digits with leading zeros, which puts the coverage character at position 16 of
// the stamp.
std::string formStamp(const FormRecord& form) {
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : form.encode()) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A count that cannot be read answers false, while a damaged one reads as 1 and answers true.
bool unitsOpen(FieldStore& fields) {
    long count = 0;
    return readCount(fields, count).isOk() && count > 0;
}

// For a caller that already has its batches open; it neither commits nor rolls back.
FileStatus settleUnitsInBatch(FormStore& forms, FieldStore& fields) {
    return settle(forms, fields).status;
}

FileStatus settleInterruptedUnits(FormStore& forms, FieldStore& fields) {
    long count = 0;
    if (FileStatus s = readCount(fields, count); !s.isOk() || count == 0) return s;
    // The forms batch is there to keep the forms from changing while they are compared. It is
    // opened first, as in FormUnit::begin(), and ended only after the fields have committed;
    // nothing was written in it, so it is rolled back even on success.
    if (FileStatus s = forms.beginBatch(); !s.isOk()) return s;
    FileStatus s = fields.beginBatch();
    if (s.isOk()) s = settle(forms, fields).status;
    if (s.isOk()) s = fields.commitBatch();
    if (!s.isOk() && fields.inBatch()) static_cast<void>(fields.rollbackBatch());
    static_cast<void>(forms.rollbackBatch());
    return s;
}

// A unit left without commit(), by an early return for instance, is taken back here.
FormUnit::~FormUnit() {
    if (begun_) rollback();
}

// Keeps the file and the reason for failure() and hands the status through, so that a caller can
// return it in one statement.
FileStatus FormUnit::failedForms(FileStatus s) {
    failure_ = forms_.failure(s);
    return s;
}

FileStatus FormUnit::failedFields(FileStatus s) {
    failure_ = fields_.failure(s);
    return s;
}

// The fields may have no batch, as when begin() failed to open one, so that is asked first. The
// stamped forms are forgotten because their notes went with the batch.
void FormUnit::rollback() {
    if (fields_.inBatch()) static_cast<void>(fields_.rollbackBatch());
    static_cast<void>(forms_.rollbackBatch());
    begun_ = false;
    stamped_.clear();
}

FileStatus FormUnit::begin() {
    failure_ = FileResult::done();
    stamped_.clear();
    // A batch that the caller has already opened is joined, not nested: commit() and rollback()
    // end it together with whatever was written in it before.
    if (!forms_.inBatch())
        if (FileStatus s = forms_.beginBatch(); !s.isOk()) return failedForms(s);
    begun_ = true;
    if (FileStatus s = fields_.inBatch() ? FileStatus::ok() : fields_.beginBatch(); !s.isOk()) {
        rollback();
        return failedFields(s);
    }
    // Notes of an interrupted unit are settled before new ones are made, since the undo keys
    // depend only on the form's name and suffix and the old notes would mix with the new.
    const Settling settled = settle(forms_, fields_);
    if (!settled.status.isOk()) {
        rollback();
        return settled.formsFailed ? failedForms(settled.status) : failedFields(settled.status);
    }
    return FileStatus::ok();
}

// Stores the form alone, without notes or stamp, so settling has nothing to decide about it.
FileStatus FormUnit::store(const FormRecord& form) {
    if (FileStatus s = storeForm(forms_, form, true); !s.isOk()) return failedForms(s);
    return FileStatus::ok();
}

FileStatus FormUnit::replace(const FormRecord& form, const std::vector<FieldRecordText>& records) {
    return replaceWith(form, &records, nullptr);
}

FileStatus FormUnit::replace(const FormRecord& form, const std::vector<FieldRecordText>& records,
                             const std::vector<KeyedAttributes>& attributes) {
    return replaceWith(form, &records, &attributes);
}

FileStatus FormUnit::replaceAttributes(const FormRecord& form,
                                       const std::vector<KeyedAttributes>& attributes) {
    return replaceWith(form, nullptr, &attributes);
}

// A null pointer leaves that part of the form untouched, while an empty vector removes it. Old
// data is noted first, then removed, then the new data is written, with the stamp and the form
// last. A failure leaves the batch half filled, to be rolled back.
FileStatus FormUnit::replaceWith(const FormRecord& form,
                                 const std::vector<FieldRecordText>* records,
                                 const std::vector<KeyedAttributes>* attributes) {
    // A form this unit replaced already has its notes: the undo notes hold what was there
    // first (of what that replacement changed), and only the stamp changes.
    const FieldKey stampKey(keyOf(form.name, stampMark, "0000"));
    FieldRecordText stamp;
    const bool noted = fields_.read(stampKey, stamp).isOk();
    const char was = noted ? coverageOf(dataOf(stamp)) : attributesOnly;
    // Records and attributes are tracked apart. If a unit first replaces the attributes (stamp
    // 'a') and then the records, the second call notes the records, still the original ones, but
    // not the attributes, and the stamp becomes 'A'.
    const bool recordsNoted = noted && coversRecords(was);
    const bool attributesNoted = noted && coversAttributes(was);
    FileStatus s = noted ? fields_.remove(stampKey) : FileStatus::ok();
    if (records != nullptr) {
        std::vector<FieldRecordText> before;
        if (s.isOk()) s = readFormRecords(fields_, form.name, before);
        // Records noted already are skipped: what is on file now was written by this unit, and
        // noting it would lose the original state.
        for (std::size_t i = 0; s.isOk() && !recordsNoted && i < before.size(); ++i)
            s = fields_.write(
                recordOf(keyOf(form.name, undoMark, before[i].view().substr(nameSize + 2, 4)),
                         dataOf(before[i])));
        if (s.isOk()) s = removeAll(fields_, before);
        for (std::size_t i = 0; s.isOk() && i < records->size(); ++i)
            s = fields_.write((*records)[i]);
    }
    if (attributes != nullptr) {
        SideTexts before;
        if (s.isOk()) s = fields_.readAttributeTexts(formKeyPrefix(form.name), before);
        for (std::size_t i = 0; s.isOk() && !attributesNoted && i < before.size(); ++i)
            s = fields_.storeAttributeText(
                FieldKey(keyOf(form.name, undoMark,
                               std::string_view(before[i].first).substr(nameSize + 2, 4))),
                before[i].second);
        if (s.isOk()) s = removeTexts(fields_, before);
        for (std::size_t i = 0; s.isOk() && i < attributes->size(); ++i)
            s = fields_.storeAttributes((*attributes)[i].key, (*attributes)[i].attributes);
    }
    if (s.isOk()) {
        std::string data = formStamp(form);
        data += coverageOf(recordsNoted || records != nullptr,
                           attributesNoted || attributes != nullptr);
        data.resize(kFieldDataWidth, ' ');
        s = fields_.write(recordOf(stampKey.view(), data));
    }
    if (!s.isOk()) return failedFields(s);
    // Only a form noted before can be among them already.
    if (noted) std::erase_if(stamped_, [&](const Stamped& f) { return f.name == form.name; });
    stamped_.push_back({form.name, formStamp(form)});
    return store(form);
}

// The fields must commit before the form. If it ends between the two, the new field data is on
// file with its notes and stamp beside the old form, and settling can put it back; the other way
// round, a new form could stand beside old fields with no note of it.
FileStatus FormUnit::commit() {
    failure_ = FileResult::done();
    FileStatus s = FileStatus::ok();
    if (!stamped_.empty()) {
        long count = 0;
        s = readCount(fields_, count);
        // The count commits along with the stamps. With none open and two forms stamped it becomes
        // 2, which leads the next settling to look for them.
        if (s.isOk()) s = writeCount(fields_, count + static_cast<long>(stamped_.size()));
    }
    // Both logs hold everything before either file commits.
    if (s.isOk()) s = fields_.flushBatch();
    if (!s.isOk()) {
        static_cast<void>(failedFields(s));
        rollback();
        return s;
    }
    if (s = forms_.flushBatch(); !s.isOk()) {
        static_cast<void>(failedForms(s));
        rollback();
        return s;
    }
    if (s = fields_.commitBatch(); !s.isOk()) {
        // It may have reached the disk all the same: settled against the form as it was.
        static_cast<void>(failedFields(s));
        // Ended before settling, which opens a forms batch of its own and must compare with the
        // form as it was.
        static_cast<void>(forms_.rollbackBatch());
        begun_ = false;
        static_cast<void>(settleInterruptedUnits(forms_, fields_));
        stamped_.clear();
        return s;
    }
    s = forms_.commitBatch();
    begun_ = false;
    if (!s.isOk()) {
        static_cast<void>(failedForms(s));
        FileResult why = failure_;
        // Settling decides by what FORMIN.DAT holds now, so the records always match it.
        static_cast<void>(settleInterruptedUnits(forms_, fields_));
        // A commit that reported a failure may still have stored the forms. It counts as success
        // only if each stamped form on file has the expected hash; with nothing stamped there is
        // no such proof, and the failure stands.
        bool stored = !stamped_.empty();
        for (const Stamped& form : stamped_) {
            FormRecord now;
            now.name = form.name;
            stored = stored && forms_.read(now).isOk() && formStamp(now) == form.stamp;
        }
        stamped_.clear();
        if (stored) {
            failure_ = FileResult::done();
            return FileStatus::ok();
        }
        failure_ = std::move(why);
        return s;
    }
    // The unit happened; its notes are no longer needed. Should this fail, the next unit or
    // start-up settles them (as committed).
    if (!stamped_.empty() && fields_.beginBatch().isOk()) {
        long count = 0;
        long cleared = 0;
        FileStatus c = FileStatus::ok();
        for (std::size_t i = 0; c.isOk() && i < stamped_.size(); ++i) {
            FieldRecordText stamp;
            const FileStatus r =
                fields_.read(FieldKey(keyOf(stamped_[i].name, stampMark, "0000")), stamp);
            // The locks were given up between the commit and this batch, so another unit may have
            // settled this stamp already.
            if (r.isInvalidKey()) continue;
            c = r;
            // A different hash means that the form has been replaced since. That stamp belongs to
            // another unit, so its notes stay and it is not counted as cleared.
            if (c.isOk() && dataOf(stamp).substr(0, 16) == stamped_[i].stamp) {
                c = dropNotes(fields_, stamped_[i].name);
                ++cleared;
            }
        }
        if (c.isOk()) c = readCount(fields_, count);
        // Only the stamps cleared here are taken off: 2 less 2 removes the count record, while
        // units opened meanwhile stay counted.
        if (c.isOk()) c = writeCount(fields_, count - cleared);
        if (c.isOk()) c = fields_.commitBatch();
        if (!c.isOk() && fields_.inBatch()) static_cast<void>(fields_.rollbackBatch());
    }
    stamped_.clear();
    return FileStatus::ok();
}

// Copies a form and its attributes under a new name, refusing a name on file. The field records
// are not copied.
FileStatus copyFormWithAttributes(FormStore& forms, FieldStore& fields, const FormRecord& source,
                                  const FormName& newName, FileResult& failure) {
    // An invalid key is an answer for the caller to word, so it is returned without filling in
    // failure.
    auto formsFailed = [&](FileStatus s) {
        if (!s.isOk() && !s.isInvalidKey()) failure = forms.failure(s);
        return s;
    };
    // Read first, outside any batch: a library without attributes is not written to.
    std::vector<KeyedAttributes> attributes;
    SideTexts onNewName;
    FileStatus s = FileStatus::ok();
    if (fields.isOpen())
        s = fields.readAttributesWithPrefix(formKeyPrefix(source.name), attributes);
    if (s.isOk() && fields.isOpen())
        s = fields.readAttributeTexts(formKeyPrefix(newName), onNewName);
    if (!s.isOk()) {
        failure = fields.failure(s);
        return s;
    }
    // Attributes left under the new name also call for a unit: a plain copy would hand them to the
    // new form, whereas the unit removes them even when the source has none.
    if (attributes.empty() && onNewName.empty())
        return formsFailed(copyForm(forms, source, newName));

    FormUnit unit(forms, fields);
    if (s = unit.begin(); !s.isOk()) {
        failure = unit.failure();
        return s;
    }
    FormRecord copy = source;
    copy.name = newName;
    FormRecord onFile;
    onFile.name = newName;
    // Checked here because the unit stores with replacement and would overwrite the form. Leaving
    // now lets the unit's destructor end both batches.
    if (s = forms.read(onFile); s.isOk()) return FileStatus::duplicateKey();
    if (!s.isInvalidKey()) return formsFailed(s);
    // Read again inside the unit, which holds both files' write locks.
    if (s = fields.readAttributesWithPrefix(formKeyPrefix(source.name), attributes); !s.isOk()) {
        failure = fields.failure(s);
        return s;
    }
    for (KeyedAttributes& a : attributes)
        a.key = FieldKey(formKeyPrefix(newName) + a.key.str().substr(FormName::size() + 2));
    s = unit.replaceAttributes(copy, attributes);
    if (s.isOk()) s = unit.commit();
    if (!s.isOk()) failure = unit.failure();
    return s;
}

} // namespace korvante
