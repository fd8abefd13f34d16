// Records of FORMIN.DAT and FIELDIN.DAT as another program may have left them: any key and
// any data, of any size and type, put straight into the library file. Reading them back
// gives the record exactly as a record of the right size, or reports damage; never a record
// of the wrong size or under the wrong key. The record decoders take any bytes and round-trip.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "library/field_store.h"
#include "library/form_store.h"

namespace korvante::fuzz {
namespace {

template <class Store> struct Library {
    Store store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* put = nullptr;

    explicit Library(const std::string& path) {
        if constexpr (requires { store.create(path); })
            if (!store.create(path).isOk()) std::abort();
        if (!store.open(path).isOk()) std::abort();
        if (sqlite3_open(path.c_str(), &raw) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(raw, 3000);
        if (sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO records (key, data) VALUES (?1, ?2)",
                               -1, &put, nullptr) != SQLITE_OK)
            std::abort();
    }

    // Binds key and data as plant() stores them.
    static void bind(sqlite3_stmt* stmt, std::string_view key, std::string_view data, int type) {
        sqlite3_bind_blob(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (type == 1)
            sqlite3_bind_text(stmt, 2, data.data(), static_cast<int>(data.size()),
                              SQLITE_TRANSIENT);
        else if (type == 2)
            sqlite3_bind_int64(stmt, 2, static_cast<sqlite3_int64>(data.size()));
        else if (data.empty())
            sqlite3_bind_zeroblob(stmt, 2, 0);
        else
            sqlite3_bind_blob(stmt, 2, data.data(), static_cast<int>(data.size()),
                              SQLITE_TRANSIENT);
    }

    // Stores data under key as a blob, a text or a number, as a foreign program might.
    void plant(std::string_view key, std::string_view data, int type) {
        bind(put, key, data, type);
        if (sqlite3_step(put) != SQLITE_DONE) std::abort();
        sqlite3_reset(put);
    }

    // True when key still holds exactly what plant() stored there.
    bool holds(std::string_view key, std::string_view data, int type) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM records WHERE key = ?1 AND data IS ?2",
                               -1, &q, nullptr) != SQLITE_OK)
            std::abort();
        bind(q, key, data, type);
        const bool found = sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 0) == 1;
        sqlite3_finalize(q);
        return found;
    }
    void clear() {
        if (sqlite3_exec(raw, "DELETE FROM records", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
};

// A read that succeeds gives exactly what is stored, and only a record of the right size
// whose first bytes are its key; anything else is reported as damage with a message.
void checkRead(FileStatus status, const std::string& got, const std::string& errorText,
               std::string_view key, std::string_view stored, std::size_t recordSize,
               std::size_t keySize, int type, const std::string& what) {
    const std::string d = what + " status " + status.text() + " key \"" + shown(key) +
                          "\" data \"" + shown(stored) + "\" type " + std::to_string(type);
    const bool sound = type != 2 && stored.size() == recordSize && key.size() == keySize &&
                       stored.substr(0, keySize) == key;
    if (status.isOk()) {
        FUZZ_CHECK(sound, d + ": a record of the wrong shape was accepted");
        FUZZ_CHECK(got == stored, d + ": read back \"" + shown(got) + "\"");
    } else if (status.isEnd() || status.isInvalidKey()) {
        FUZZ_CHECK(!sound || key.size() != keySize, d + ": a sound record was not found");
    } else {
        FUZZ_CHECK(status == FileStatus::permanentError() && !sound, d);
        FUZZ_CHECK(!errorText.empty(), d + ": no message");
    }
}

void checkForms(Library<FormStore>& lib, std::string_view key, std::string_view data, int type) {
    lib.plant(key, data, type);
    FormRecord byKey;
    byKey.name.assign(key);
    FileStatus s = lib.store.read(byKey);
    if (key.size() == FormName::size())
        checkRead(s, s.isOk() ? byKey.encode() : "", lib.store.lastFailure().text(), key, data,
                  FormRecord::size, FormName::size(), type, "form read");
    // The sequential read starts after the name of spaces, as the form list does.
    if (key > FormName("").view()) {
        // Its own status is that of the first read, which readNext gives again.
        static_cast<void>(lib.store.startAfter(FormName("")));
        FormRecord next;
        s = lib.store.readNext(next);
        checkRead(s, s.isOk() ? next.encode() : "", lib.store.lastFailure().text(), key, data,
                  FormRecord::size, FormName::size(), type, "form read next");
    }
    lib.clear();
}

void checkFields(Library<FieldStore>& lib, std::string_view key, std::string_view data, int type) {
    lib.plant(key, data, type);
    if (key.size() == FieldKey::size()) {
        FieldRecordText record;
        FileStatus s = lib.store.read(FieldKey(key), record);
        checkRead(s, s.isOk() ? record.str() : "", lib.store.lastFailure().text(), key, data,
                  FieldRecordText::size(), FieldKey::size(), type, "field read");
        // The parameter loader either loads sound records or reports the damage, and never
        // replaces what it could not read.
        GenerationParameters params;
        s = loadParameters(lib.store, FormName(key.substr(0, 6)), params);
        const std::string d = "load status " + s.text() + " key \"" + shown(key) + "\"";
        if (!s.isOk()) {
            FUZZ_CHECK(s == FileStatus::permanentError(), d);
            FUZZ_CHECK(!lib.store.failure(s).text().empty(), d + ": no message");
        }
        FUZZ_CHECK(lib.holds(key, data, type), d + ": the planted record was replaced");
    }
    lib.clear();
}

template <class R, class Decode> void roundTrip(std::string_view d, Decode decode) {
    const R r = decode(d);
    const std::string encoded = encodeData(r);
    FUZZ_CHECK(encoded == padded(d, 28), "data \"" + shown(d) + "\" gave \"" + encoded + "\"");
    FUZZ_CHECK(decode(encoded) == r, "data \"" + shown(d) + "\"");
}

void checkDecoders(std::string_view d) {
    const auto form = FormRecord::decode(d);
    FUZZ_CHECK(form.has_value() == (d.size() == FormRecord::size),
               "decode of " + std::to_string(d.size()) + " bytes");
    if (form) {
        FUZZ_CHECK(form->encode() == d, "form record round trip");
        FUZZ_CHECK(FormRecord::decode(form->encode()) == form, "form record round trip");
    }
    roundTrip<FileParamRecord>(d, decodeFileParam);
    roundTrip<ProgramParamRecord>(d, decodeProgramParam);
    roundTrip<CopylibParamRecord>(d, decodeCopylibParam);
    roundTrip<FieldSourceRecord>(d, decodeFieldSource);
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvante;
    using namespace korvante::fuzz;
    static Library<FormStore> forms(scratchDirectory() + "/FORMIN.DAT");
    static Library<FieldStore> fields(scratchDirectory() + "/FIELDIN.DAT");
    if (size < 2) return 0;
    // Byte 1: which file and the type of the data; byte 2: the key length (the right one
    // more often than not); then the key and the data.
    const int file = data[0] & 1;
    const int type = (data[0] >> 1) % 3;
    const std::size_t rightKey = file == 0 ? FormName::size() : FieldKey::size();
    const std::size_t keyLength = data[1] < 128 ? rightKey : data[1] % 16;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string_view key = rest.substr(0, keyLength);
    // A key the data starts with, as in a sound record, when the data is long enough.
    std::string body(rest.substr(key.size()));
    if ((data[1] & 32) != 0)
        body = padded(body, file == 0 ? FormRecord::size : FieldRecordText::size());
    if (key.size() == keyLength && (data[1] & 64) == 0 && body.size() >= key.size())
        body.replace(0, key.size(), key);

    checkDecoders(body);
    if (file == 0)
        checkForms(forms, key, body, type);
    else
        checkFields(fields, key, body, type);
    return 0;
}
