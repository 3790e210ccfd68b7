// Feeds arbitrary bytes to the saved-deal reader. Besides not crashing, the reader must give
// the same answer however the text is split into pieces, either a board or a message that
// names the file, and a board it accepts must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/saved_deal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kName = "date/kari.jan";
    const board::SavedDeal whole = board::parse_saved_deal(text, kName);

    board::SavedDealParser parser;
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 7;
    for (std::size_t at = 0; at < size; at += piece)
        if (parser.feed(text.substr(at, piece))) break;
    const board::SavedDeal pieces = parser.finish(kName);
    if (pieces.board != whole.board || pieces.error != whole.error) std::abort();

    if (whole.board) {
        if (!whole.error.empty()) std::abort();
        const board::SavedDeal again = board::parse_saved_deal(board::format_saved_deal(*whole.board), kName);
        if (again.board != whole.board) std::abort();
    } else if (!whole.error.starts_with("date/kari.jan: ")) {
        std::abort();
    }
    return 0;
}
