#include "library/field_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvante {
namespace {

template <class R> class FieldLayoutTest : public ::testing::Test {};
using Kinds =
    ::testing::Types<FileParamRecord, ProgramParamRecord, CopylibParamRecord, FieldSourceRecord>;
TYPED_TEST_SUITE(FieldLayoutTest, Kinds);

// Every data character belongs to exactly one slot: no gap, no overlap, nothing past the end.
TYPED_TEST(FieldLayoutTest, SlotsCoverTheDataPartExactlyOnce) {
    std::vector<int> owners(kFieldDataWidth, 0);
    for (const auto& f : FieldLayout<TypeParam>::fields) {
        ASSERT_LE(f.offset + f.width, kFieldDataWidth) << "slot at " << f.offset;
        for (std::size_t i = f.offset; i < f.offset + f.width; ++i) ++owners[i];
    }
    for (std::size_t i = 0; i < kFieldDataWidth; ++i)
        EXPECT_EQ(owners[i], 1) << "data character " << i;
}

// Each slot reads and sets a member of its own, and the slots together reach every member:
// the record holds nothing but its data characters.
TYPED_TEST(FieldLayoutTest, EachSlotReachesItsOwnMember) {
    static_assert(sizeof(TypeParam) == kFieldDataWidth);
    const auto& fields = FieldLayout<TypeParam>::fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        TypeParam r;
        fields[i].write(r, std::string(fields[i].width, 'X'));
        for (std::size_t j = 0; j < fields.size(); ++j)
            EXPECT_EQ(fields[j].read(r), std::string(fields[j].width, i == j ? 'X' : ' '))
                << "slot " << j << " after setting slot " << i;
        // The generic encoding puts the member where its slot says.
        const std::string data = encodeData(r);
        EXPECT_EQ(data.substr(fields[i].offset, fields[i].width),
                  std::string(fields[i].width, 'X'));
        EXPECT_EQ(decodeData<TypeParam>(data), r);
    }
}

} // namespace
} // namespace korvante
