#pragma once
// FIELDIN.DAT records: 40 characters with a 12-character key (form name, two spaces, line
// ordinal, field ordinal). Suffix "0000", "0001", "0002": the three parameter records of a
// form; any other suffix: the FieldSourceRecord of one field.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/fixed_text.h"
#include "library/form_record.h"

namespace korvante {

using FieldKey = Fixed<12>;
using FieldRecordText = Fixed<40>;

FieldKey fieldKey(const FormName& form, int lineOrdinal, int fieldOrdinal);

struct FileParamRecord { // "0000"
    Fixed<8> dataFileName;
    Fixed<1> keyGroupFlag;
    Fixed<1> keyFieldCount;
    Fixed<18> recordName;
    static FileParamRecord creationValues(const FormName& form);
    friend bool operator==(const FileParamRecord&, const FileParamRecord&) = default;
};

struct ProgramParamRecord { // "0001"
    Fixed<17> sourceProgramName;
    Fixed<8> preface;
    Fixed<3> filler;
    static ProgramParamRecord creationValues(const FormName& form);
    friend bool operator==(const ProgramParamRecord&, const ProgramParamRecord&) = default;
};

struct CopylibParamRecord { // "0002"
    Fixed<8> copylibName;
    Fixed<19> keyName;
    Fixed<1> fdInCopylib;
    // workingPreface: the 9-character preface the key name is built from.
    static CopylibParamRecord creationValues(std::string_view workingPreface);
    friend bool operator==(const CopylibParamRecord&, const CopylibParamRecord&) = default;
};

struct FieldSourceRecord { // any other suffix
    Fixed<9> preface;
    Fixed<18> fieldName;
    Fixed<1> screenInput;
    friend bool operator==(const FieldSourceRecord&, const FieldSourceRecord&) = default;
};

// The data part of every kind: the 28 characters (positions 13 to 40) after the key.
inline constexpr std::size_t kFieldDataWidth = FieldRecordText::size() - FieldKey::size();

// One member of a record kind: where its characters lie in the data part, and how to read
// and set the member itself.
template <class R> struct FieldSlot {
    std::size_t offset;
    std::size_t width;
    std::string_view (*read)(const R&);
    void (*write)(R&, std::string_view);
};

namespace detail {
template <class> struct FixedMember;
template <class R, std::size_t N> struct FixedMember<Fixed<N> R::*> {
    using Record = R;
    static constexpr std::size_t width = N;
};
} // namespace detail

// The slot of Member at [offset, offset + width); a width other than the member's does not
// compile.
template <auto Member> consteval auto slot(std::size_t offset, std::size_t width) {
    using M = detail::FixedMember<decltype(Member)>;
    using R = typename M::Record;
    if (width != M::width) throw "the width differs from the member's";
    return FieldSlot<R>{offset, width, [](const R& r) { return (r.*Member).view(); },
                        [](R& r, std::string_view v) { (r.*Member).assign(v); }};
}

// The layout of each kind's data part, one slot per member.
template <class R> struct FieldLayout;

template <> struct FieldLayout<FileParamRecord> {
    static constexpr std::array fields{
        slot<&FileParamRecord::dataFileName>(0, 8),
        slot<&FileParamRecord::keyGroupFlag>(8, 1),
        slot<&FileParamRecord::keyFieldCount>(9, 1),
        slot<&FileParamRecord::recordName>(10, 18),
    };
};

template <> struct FieldLayout<ProgramParamRecord> {
    static constexpr std::array fields{
        slot<&ProgramParamRecord::sourceProgramName>(0, 17),
        slot<&ProgramParamRecord::preface>(17, 8),
        slot<&ProgramParamRecord::filler>(25, 3),
    };
};

template <> struct FieldLayout<CopylibParamRecord> {
    static constexpr std::array fields{
        slot<&CopylibParamRecord::copylibName>(0, 8),
        slot<&CopylibParamRecord::keyName>(8, 19),
        slot<&CopylibParamRecord::fdInCopylib>(27, 1),
    };
};

template <> struct FieldLayout<FieldSourceRecord> {
    static constexpr std::array fields{
        slot<&FieldSourceRecord::preface>(0, 9),
        slot<&FieldSourceRecord::fieldName>(9, 18),
        slot<&FieldSourceRecord::screenInput>(27, 1),
    };
};

template <class R>
concept FieldRecordKind = requires {
    FieldLayout<R>::fields;
};

// The data part of a record, laid out by its kind's table.
template <FieldRecordKind R> std::string encodeData(const R& r) {
    std::string data(kFieldDataWidth, ' ');
    for (const auto& f : FieldLayout<R>::fields) data.replace(f.offset, f.width, f.read(r));
    return data;
}

// A record from its data part; the members past the end of a short part are spaces.
template <FieldRecordKind R> R decodeData(std::string_view data) {
    R r;
    for (const auto& f : FieldLayout<R>::fields)
        f.write(r, f.offset < data.size() ? data.substr(f.offset, f.width) : std::string_view{});
    return r;
}

inline FileParamRecord decodeFileParam(std::string_view data28) {
    return decodeData<FileParamRecord>(data28);
}
inline ProgramParamRecord decodeProgramParam(std::string_view data28) {
    return decodeData<ProgramParamRecord>(data28);
}
inline CopylibParamRecord decodeCopylibParam(std::string_view data28) {
    return decodeData<CopylibParamRecord>(data28);
}
inline FieldSourceRecord decodeFieldSource(std::string_view data28) {
    return decodeData<FieldSourceRecord>(data28);
}

} // namespace korvante
