#include "generator/row_scanner.h"

#include <algorithm>
#include <string>

namespace korvante {

namespace {

constexpr std::size_t rowLength = 132;
constexpr std::size_t chunkLimit = 17;    // a mixed literal chunk is cut at this length
constexpr std::size_t equalRunLimit = 99; // a run of one repeated character is cut here
constexpr int integerLengthLimit = 40;

bool isSeparator(char c) {
    return c == ' ' || c == '/';
}
bool isNumericStart(char c) {
    return c == 'Z' || c == '9';
}
bool isPictureChar(char c) {
    return c == 'Z' || c == '9' || c == '-' || c == '.' || c == ',';
}
bool canFollowNumericStart(char n) {
    return n == '9' || n == 'Z' || n == '.' || n == '-' || n == ' ' || n == '/' || n == ',';
}

// Walks one non-blank row column by column; each rule below is applied in its fixed order.
class RowWalk {
public:
    RowWalk(int rowNumber, ScannedRow& out) : rowNumber_(rowNumber), out_(out) {}

    void step(int column, char c, char next, bool lastColumn) {
        // Numeric field start.
        if (isNumericStart(c) && isSeparator(prev_) && canFollowNumericStart(next)) {
            numeric_ = true;
            if (!text_.empty()) handOnText(ItemKind::Literal);
        }
        // Numeric field end: whatever character ends it, the picture counts.
        if (numeric_ && !isPictureChar(c)) {
            numeric_ = false;
            handOnPicture();
        }
        // Alphanumeric field end.
        if (alphanumeric_ && isSeparator(c)) {
            alphanumeric_ = false;
            handOnText(ItemKind::Alphanumeric);
        }
        // A run of X broken by anything else stays literal text.
        if (alphanumeric_ && c != 'X') alphanumeric_ = false;
        // Alphanumeric field start.
        if (c == 'X' && isSeparator(prev_) && (next == 'X' || next == ' ')) {
            alphanumeric_ = true;
            if (!text_.empty()) handOnText(ItemKind::Literal);
        }
        if (!text_.empty() && c != prev_) allEqual_ = false;
        if (text_.size() >= chunkLimit && (!allEqual_ || text_.size() == equalRunLimit))
            handOnText(alphanumeric_ ? ItemKind::Alphanumeric : ItemKind::Literal);
        if (numeric_) {
            if (picture_.empty()) pictureStart_ = column;
            picture_ += c;
        } else {
            if (text_.empty()) textStart_ = column;
            text_ += c;
        }
        if (lastColumn) {
            if (!text_.empty())
                handOnText(alphanumeric_ ? ItemKind::Alphanumeric : ItemKind::Literal);
            if (!picture_.empty()) handOnPicture();
        }
        prev_ = c;
    }

private:
    void handOnText(ItemKind kind) {
        FormItem item;
        item.kind = kind;
        item.text = std::move(text_);
        item.startColumn = textStart_;
        text_.clear();
        allEqual_ = true;
        if (kind == ItemKind::Alphanumeric) {
            ++alphanumericOrdinal_;
            numberField(item, alphanumericOrdinal_);
        }
        out_.items.push_back(std::move(item));
    }

    void handOnPicture() {
        FormItem item;
        item.kind = ItemKind::Numeric;
        item.text = std::move(picture_);
        item.startColumn = pictureStart_;
        picture_.clear();
        allEqual_ = true;
        ++numericOrdinal_;
        numberField(item, numericOrdinal_);
        measurePicture(item);
        out_.items.push_back(std::move(item));
    }

    void numberField(FormItem& item, int kindOrdinal) {
        item.rowNumber = rowNumber_;
        item.fieldOrdinal = ++fieldOrdinal_;
        item.kindOrdinal = kindOrdinal;
    }

    static void measurePicture(FormItem& item) {
        const std::string& p = item.text;
        const auto dot = p.find('.');
        const int beforeDot = static_cast<int>(dot == std::string::npos ? p.size() : dot);
        const int dots = static_cast<int>(std::count(p.begin(), p.end(), '.'));
        item.minusCount = static_cast<int>(std::count(p.begin(), p.end(), '-'));
        item.commaCount = static_cast<int>(std::count(p.begin(), p.end(), ','));
        item.integerLength = std::min(beforeDot, integerLengthLimit);
        // Counted from the real position of the point, never below zero: a minus sign before
        // the point must not make the count negative.
        item.decimalPlaces =
            dots == 0 ? 0 : std::max(0, item.length() - beforeDot - dots - item.minusCount);
    }

    int rowNumber_;
    ScannedRow& out_;
    char prev_ = ' ';
    std::string text_;
    std::string picture_;
    int textStart_ = 1;
    int pictureStart_ = 1;
    bool numeric_ = false;
    bool alphanumeric_ = false;
    bool allEqual_ = true;
    int fieldOrdinal_ = 0;
    int alphanumericOrdinal_ = 0;
    int numericOrdinal_ = 0;
};

} // namespace

ScannedRow scanRow(std::string_view row, int rowNumber, int width) {
    // A short row is read as if padded with spaces to its full 132 characters.
    std::string full = padded(row, rowLength);
    ScannedRow out;
    out.blank = allSpaces(full);
    if (out.blank) return out;
    width = std::clamp(width, 1, static_cast<int>(rowLength));
    RowWalk walk(rowNumber, out);
    for (int p = 1; p <= width; ++p) {
        const bool last = p == width;
        const char c = full[static_cast<std::size_t>(p - 1)];
        const char next = last ? ' ' : full[static_cast<std::size_t>(p)];
        walk.step(p, c, next, last);
    }
    return out;
}

} // namespace korvante
