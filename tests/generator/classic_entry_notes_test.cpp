// Which numeric fields the classic entry cannot take as typed, and what their note says: the
// positions GnuCOBOL's positional ACCEPT opens for the record item FORMOUT8 declares, and the
// sign or point it cannot take.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "generator/classic_entry_notes.h"
#include "generator/row_scanner.h"

namespace korvante {
namespace {

// The first field of a row holding the picture.
FormItem field(const std::string& picture) {
    const ScannedRow row = scanRow(padded(" " + picture, 132), 1, 80);
    for (const FormItem& item : row.items)
        if (item.isField()) return item;
    ADD_FAILURE() << "no field in " << picture;
    return {};
}

TEST(ClassicEntryNotes, SignedOrDecimalRecordItemsAreNoted) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        // PIC 9(n): typed digit by digit over the digits shown.
        {"999999", std::nullopt},
        {"ZZZ9", std::nullopt},
        {"9,999", std::nullopt},
        {"99.", std::nullopt},
        // S9(n) COMP: the bytes of a binary item, no sign.
        {"ZZZ9-", "ZZZ9-: 4 digits, no sign; screen dialect takes it"},
        {"Z9-", "Z9-: 2 digits, no sign; screen dialect takes it"},
        {"9-", "9-: 1 digit, no sign; screen dialect takes it"},
        // S9(n)V9(m) COMP-3: the bytes of a packed item, no point.
        {"999.99", "999.99: 3 digits, no point; screen dialect takes it"},
        {"ZZ,ZZ9.99", "ZZ,ZZ9.99: 4 digits, no point; screen dialect takes it"},
        {"ZZZZ.ZZ-", "ZZZZ.ZZ-: 4 digits, no sign or point; screen dialect takes it"},
        // S9(09) COMP-3: more than eight digits with a sign are packed.
        {"ZZZZZZZ9-", "ZZZZZZZ9-: 5 digits, no sign; screen dialect takes it"},
    };
    for (const auto& [picture, note] : cases) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(classicEntryNote(field(picture)), note);
    }
}

} // namespace
} // namespace korvante
