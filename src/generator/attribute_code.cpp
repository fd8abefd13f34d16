/*
 * Builds the COBOL lines that carry out a field's attributes: defaults, help, display clauses,
 * checks and refusals. Each function returns its lines for the caller to write, and returns none
 * when the attribute is not set. Refusals share one pattern: a check opens an IF, and refuse()
 * shows the message and jumps back to the entry paragraph. Numbers in the screen dialect are
 * checked in two steps, checkLines() on the typed text and rangeLines() after the text has been
 * examined.
 */
#include "generator/attribute_code.h"

#include <algorithm>

#include "generator/file_side_name.h"
#include "generator/line_builder.h"
#include "generator/numeric_entry.h"

namespace korvante {

namespace {

// The longest literal of a line, its quotes and doubled quotes counted, so that every line
// stays in column 80.
constexpr std::size_t pieceLength = 42;

bool screen(const AttributeRoutine& r) {
    return r.dialect == Dialect::Screen;
}

bool numeric(const AttributeRoutine& r) {
    return r.field.kind == ItemKind::Numeric;
}

// The key did not step back and the terminal is still there.
std::string taken(const AttributeRoutine& r) {
    // With this guard the operator can step back out of a field, or lose the terminal, without
    // being held by a value that would be refused.
    return screen(r) ? "NOT KEY-BACK AND NOT KEY-HANG-UP"
                     : "BACK-TAB NOT = 01 AND BACK-TAB NOT = 10 AND WS-HANG-UP NOT = \"Y\"";
}

// A text as literals of at most pieceLength characters joined by "&", the first after lead.
std::vector<std::string> literalLines(std::string_view lead, std::string_view text,
                                      std::string_view indent) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The body runs at least once, so an empty text still yields one literal and the statement
    // stays complete.
    do {
        // As many characters as fit once quoted (a quote inside may be doubled).
        std::size_t n = 1;
        // Quotes are counted in the limit of 42, so 50 plain characters split into 40 and 10. Each
        // piece is quoted by itself, so a doubled quote is not torn across two lines. Starting at
        // one character guarantees progress.
        while (at + n < text.size() && quotedLiteral(text.substr(at, n + 1)).size() <= pieceLength)
            ++n;
        const std::string piece = quotedLiteral(text.substr(at, n));
        lines.push_back(at == 0 ? std::string(lead) + piece : std::string(indent) + "& " + piece);
        at += n;
    } while (at < text.size());
    return lines;
}

// DISPLAY text on line 24 (the rest of the line cleared), indented as the statement needs.
void display(std::vector<std::string>& out, std::string_view indent, std::string_view text,
             std::string_view end) {
    for (std::string& l :
         literalLines(std::string(indent) + "DISPLAY ", text, std::string(indent) + "    "))
        out.push_back(std::move(l));
    out.push_back(std::string(indent) + "    AT LINE 24 COL 1 WITH ERASE EOL" + std::string(end));
}

// Completes an IF whose condition the caller has just written. The DISPLAY gets no period, because
// that would end the IF and make the GO TO unconditional. The field's own message, if there is
// one, replaces the standard wording.
void refuse(std::vector<std::string>& out, const AttributeRoutine& r, std::string_view rule) {
    const std::string& message = r.source.attributes.message;
    display(out, "         ", message.empty() ? rule : std::string_view(message), "");
    out.push_back("         GO TO " + r.paragraph + ".");
}

std::string functionItem(const AttributeRoutine& r) {
    // The classic skeleton replaces the word FUNCTION by WS-FUNCTION itself.
    return screen(r) ? "WS-FUNCTION" : "FUNCTION";
}

} // namespace

std::string requiredMessage(std::string_view label) {
    return std::string(label) + ": a value is required";
}

std::string fullMessage(std::string_view label) {
    return std::string(label) + ": every position must be typed";
}

// Expects at least one bound to be set; the callers test for that.
std::string rangeMessage(std::string_view label, const FieldAttributes& a) {
    if (a.maximum.empty()) return std::string(label) + ": at least " + a.minimum;
    if (a.minimum.empty()) return std::string(label) + ": at most " + a.maximum;
    return std::string(label) + ": from " + a.minimum + " to " + a.maximum;
}

std::string listMessage(std::string_view label, const FieldAttributes& a) {
    std::string text = std::string(label) + ": one of ";
    for (std::size_t i = 0; i < a.values.size(); ++i) text += (i ? ", " : "") + a.values[i];
    // The three dots are part of the limit, so a shortened message is exactly kMaxAttributeText
    // long.
    return text.size() > kMaxAttributeText ? text.substr(0, kMaxAttributeText - 3) + "..." : text;
}

// entry adds the clauses that matter while typing, which a plain DISPLAY leaves out. skip is
// compared with the whole clause, so a colour must be given with its number, as in
// "FOREGROUND-COLOR 7".
std::vector<std::string> attributeClauses(const FieldAttributes& a, bool entry,
                                          const std::vector<std::string>& skip) {
    std::vector<std::string> clauses;
    auto add = [&](std::string clause) {
        if (std::find(skip.begin(), skip.end(), clause) == skip.end())
            clauses.push_back(std::move(clause));
    };
    if (a.foreground) add("FOREGROUND-COLOR " + std::to_string(*a.foreground));
    if (a.background) add("BACKGROUND-COLOR " + std::to_string(*a.background));
    // cobc takes only one of the two.
    if (a.highlight)
        add("HIGHLIGHT");
    else if (a.lowlight)
        add("LOWLIGHT");
    if (a.reverse) add("REVERSE-VIDEO");
    if (a.blink) add("BLINK");
    if (a.underline) add("UNDERLINE");
    if (entry && a.secure) add("SECURE");
    if (entry && a.required) add("REQUIRED");
    if (entry && a.full) add("FULL");
    return clauses;
}

// Fills the default in only while the function item is A and the record item is still zero or
// blank, so coming back to the field does not overwrite a value already entered.
std::vector<std::string> defaultLines(const AttributeRoutine& r) {
    const FieldAttributes& a = r.source.attributes;
    if (a.defaultValue.empty()) return {};
    const std::string item = fileSideName(r.source);
    std::vector<std::string> out;
    if (numeric(r)) {
        if (!isDecimalNumber(a.defaultValue)) return {}; // the compile checks say why
        out.push_back("     IF " + functionItem(r) + " = \"A\" AND " + item + " = ZERO");
        // In the screen dialect the period waits for the last MOVE below, which keeps all three
        // under the IF.
        out.push_back("         MOVE " + a.defaultValue + " TO " + item + (screen(r) ? "" : "."));
        if (screen(r)) {
            // The typed text shows the value edited, as once it is taken.
            out.push_back("         MOVE " + item + " TO " + editedValueName(r.source));
            out.push_back("         MOVE " + editedValueName(r.source) + " TO " +
                          enteredTextName(r.source) + ".");
        }
        return out;
    }
    out.push_back("     IF " + functionItem(r) + " = \"A\" AND " + item + " = SPACES");
    for (std::string& l : literalLines("         MOVE ", a.defaultValue, "             "))
        out.push_back(std::move(l));
    out.push_back("             TO " + item + ".");
    return out;
}

std::vector<std::string> helpLines(const AttributeRoutine& r) {
    std::vector<std::string> out;
    if (!r.source.attributes.help.empty()) display(out, "     ", r.source.attributes.help, ".");
    return out;
}

std::vector<std::string> displayAtLines(std::string_view item, const FormItem& field,
                                        const std::vector<std::string>& look) {
    // DISPLAY (row, col) of GnuCOBOL 3.1.2 compiles its WITH clauses but shows none of them;
    // DISPLAY ... AT LINE shows them.
    std::vector<std::string> out{"     DISPLAY " + std::string(item)};
    const std::string at = "         AT LINE " + twoDigits(static_cast<unsigned>(field.rowNumber)) +
                           " COL " + field.startColumnShort();
    out.push_back(look.empty() ? at + "." : at + " WITH");
    for (std::size_t i = 0; i < look.size(); ++i)
        out.push_back("                 " + look[i] + (i + 1 == look.size() ? "." : ""));
    return out;
}

// item is the name the conditions test: the record item, or for a number in the screen dialect the
// text as typed. Upper-casing comes first so that the list of values is compared with the
// converted letters.
std::vector<std::string> checkLines(const AttributeRoutine& r, std::string_view item) {
    const FieldAttributes& a = r.source.attributes;
    std::vector<std::string> out;
    const std::string guard = "     IF " + taken(r);
    const std::string value(item);
    const bool text = !numeric(r);
    // Typed text can be told apart from zero when nothing was entered. A classic number is already
    // in its numeric item, so there the required check treats zero as no value.
    const bool typedText = numeric(r) && screen(r);
    if (text && a.uppercase) {
        // Shown again converted: the entry leaves the letters on the screen as typed.
        if (screen(r)) {
            out.push_back(guard);
            out.push_back("         MOVE FUNCTION UPPER-CASE (" + value + ")");
            out.push_back("             TO " + value);
            out.push_back("         DISPLAY " + std::string(trimmed(r.source.screenName.view())) +
                          ".");
        } else {
            out.push_back("     INSPECT " + value + " CONVERTING");
            out.push_back("         \"abcdefghijklmnopqrstuvwxyz\"");
            out.push_back("         TO \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\".");
            // A secure field's letters stay unseen.
            if (!a.secure) {
                const std::vector<std::string> look = attributeClauses(a, false);
                for (std::string& line : displayAtLines(value, r.field, look))
                    out.push_back(std::move(line));
            }
        }
    }
    if (a.required) {
        out.push_back(guard);
        out.push_back("             AND " + value + (text || typedText ? " = SPACES" : " = ZERO"));
        refuse(out, r, requiredMessage(r.label));
    }
    // Tests the last position: for a field of length 8 the condition reads (8:1) = SPACE.
    if (a.full && (text || typedText)) {
        out.push_back(guard);
        out.push_back("             AND " + value + " (" + std::to_string(r.field.length()) +
                      ":1) = SPACE");
        refuse(out, r, fullMessage(r.label));
    }
    if (text && !a.values.empty()) {
        out.push_back(guard);
        // A blank field passes the list; refusing it is left to the required check. The conditions
        // are joined by AND, so a value is refused when it differs from every entry.
        out.push_back("             AND " + value + " NOT = SPACES");
        for (const std::string& v : a.values) {
            // The value on lines of its own: a long name and a long value share no line.
            out.push_back("             AND " + value + " NOT =");
            for (std::string& l : literalLines("                 ", v, "                 "))
                out.push_back(std::move(l));
        }
        refuse(out, r, listMessage(r.label, a));
    }
    // The parentheses keep both bounds under the guard, since AND binds tighter than OR in COBOL.
    // Bounds 5 and 10 give AND (item < 5 OR item > 10); with one bound the same line opens and
    // closes them.
    if (numeric(r) && !screen(r) && (!a.minimum.empty() || !a.maximum.empty())) {
        out.push_back(guard);
        if (!a.minimum.empty())
            out.push_back("             AND (" + value + " < " + a.minimum +
                          (a.maximum.empty() ? ")" : ""));
        if (!a.maximum.empty())
            out.push_back(
                std::string(a.minimum.empty() ? "             AND (" : "             OR ") + value +
                " > " + a.maximum + ")");
        refuse(out, r, rangeMessage(r.label, a));
    }
    return out;
}

// Compares NE-CLEAN and not the record item, which still holds the old value at this point. The
// lines therefore belong after the PERFORM of P-7900-CHECK-NUMBER and before the COMPUTE.
std::vector<std::string> rangeLines(const AttributeRoutine& r) {
    const FieldAttributes& a = r.source.attributes;
    if (a.minimum.empty() && a.maximum.empty()) return {};
    std::vector<std::string> out;
    // Without NE-TAKEN, a refused text would reach NUMVAL with NE-CLEAN still blank.
    out.push_back("     IF NE-TAKEN AND NOT KEY-BACK");
    if (!a.minimum.empty())
        out.push_back("             AND (FUNCTION NUMVAL (NE-CLEAN) < " + a.minimum +
                      (a.maximum.empty() ? ")" : ""));
    if (!a.maximum.empty())
        out.push_back(std::string(a.minimum.empty() ? "             AND (" : "             OR ") +
                      "FUNCTION NUMVAL (NE-CLEAN) > " + a.maximum + ")");
    refuse(out, r, rangeMessage(r.label, a));
    return out;
}

std::vector<std::string> clearLines(const AttributeRoutine& r) {
    const FieldAttributes& a = r.source.attributes;
    if (a.help.empty() && !a.hasChecks()) return {};
    return {"     DISPLAY \" \" AT LINE 24 COL 1 WITH ERASE EOL."};
}

} // namespace korvante
