// libFuzzer target for the score file reader and the names the writer stores.
// Any input must give a table or a message, and whatever is read or typed must
// come back from a write and a read as its storable form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scores/high_score_file.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Writes the table and reads it back: it must give the storable names and the
// same bytes when written again.
void check_round_trip(const scores::Table& table) {
    const std::string written = scores::format_table(table);
    const scores::ReadResult again = scores::parse_table(written, "high.jan");
    check(again.ok());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string stored = scores::storable_name(table[i].name);
        check((*again.table)[i].name == stored);
        check((*again.table)[i].value == table[i].value);
        check(scores::storable_name(stored) == stored);
    }
    check(scores::format_table(*again.table) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const scores::ReadResult result = scores::parse_table(bytes, "high.jan");
    if (result.ok()) {
        check(result.error.empty());
        check_round_trip(*result.table);
    } else {
        check(result.error.rfind("high.jan: ", 0) == 0);
    }

    // The same bytes as a name typed into the name box.
    scores::Table typed;
    typed[0].name = std::string(bytes);
    typed[14].name = std::string(bytes.substr(0, bytes.size() / 2));
    check_round_trip(typed);
    return 0;
}
