/*
 * Judges a text field as a 16-bit decimal number and words the complaint when it is not one.
 * read_number tests syntax, then range, then length, and the first test to fail picks the message.
 * Each message quotes the field through shown_field, which makes raw bytes printable.
 */
#include "files/number_field.h"

#include <algorithm>
#include <cstdio>

namespace files {

namespace {

constexpr std::size_t kShownBytes = 20;
constexpr long kMagnitudeCap = 100000;  // anything above 32768 is out of range anyway

}  // namespace

std::string shown_field(std::string_view field) {
    std::string_view inner = field;
    // Left in place, the field's own quotes would show as 0x22.
    if (field.size() >= 2 && field.size() <= kShownBytes + 2 && field.front() == '"' && field.back() == '"' &&
        field.substr(1, field.size() - 2).find('"') == std::string_view::npos) {
        inner = field.substr(1, field.size() - 2);
    }
    const bool cut = inner.size() > kShownBytes;
    inner = inner.substr(0, kShownBytes);
    std::string shown = "\"";
    bool after_escape = false;
    for (const char c : inner) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '"') {
            if (after_escape) shown += ' ';
            shown += c;
            after_escape = false;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "0x%02X", byte);
            // Size 1 is just the opening quote, so a leading escape gets no blank before it.
            if (shown.size() > 1) shown += ' ';
            shown += escaped;
            after_escape = true;
        }
    }
    if (cut) shown += "...";
    return shown + "\"";
}

NumberField read_number(std::string_view field) {
    std::size_t pos = 0;
    bool negative = false;
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
        negative = field[0] == '-';
        pos = 1;
    }
    // An empty field or a lone sign fails here and skips the loop.
    bool digits = pos < field.size();
    long magnitude = 0;
    // Clamping after each digit keeps the intermediate at most 1000009, so a long digit run cannot
    // overflow.
    for (; pos < field.size() && digits; ++pos) {
        if (field[pos] < '0' || field[pos] > '9') digits = false;
        else magnitude = std::min(kMagnitudeCap, magnitude * 10 + (field[pos] - '0'));
    }
    if (!digits) return {std::nullopt, shown_field(field) + " is not a whole number"};
    const long value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767)
        return {std::nullopt, shown_field(field) + " is outside the range -32768 to 32767"};
    // Tested last: 33 zeros end here, while 33 nines are already out of range.
    if (field.size() > kLongestNumber)
        return {std::nullopt, shown_field(field) + " is longer than " + std::to_string(kLongestNumber) + " characters"};
    return {static_cast<std::int16_t>(value), {}};
}

}  // namespace files
