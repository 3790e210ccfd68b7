/*
 * Checks how a deal of 136 cell values is parsed from text, written to disk and read back, and the
 * exact message each failure gives. The parse cases need no disk: each text goes through the
 * parser once whole and once byte by byte, and both results must agree. The file cases work in a
 * folder of their own under the system's temporary directory, made before the test and removed
 * after it. There they set up missing, odd, huge or unwritable paths, call the reader or writer,
 * then compare the error, the bytes and the folder's list of names. Both groups share one sample
 * board and the helpers that turn it into text.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "pipe_in_place.h"
#include "file_size_limit.h"
#include "small_child.h"
#include "test_clock.h"

namespace board {
namespace {

namespace fs = std::filesystem;

// The parse cases use this only as the name at the head of each expected message; their text comes
// from memory.
constexpr const char* kName = "date/kari.jan";

// Steps of 7 through the kinds: cells 0, 1, 2 hold 0, 7, 14, and cell 5 holds 35 % 34 = 1. As 7
// and 34 share no factor, each kind turns up four times in the 136 cells, and neighbours differ,
// so a value read into the wrong cell shows.
Board sample_board() {
    Board b;
    for (int i = 0; i < kCells; ++i) b[i] = static_cast<std::int16_t>((i * 7) % kKinds);
    return b;
}

// The end follows the last value too, so a caller that wants an unfinished last line must cut it
// off.
std::string lines(const std::vector<std::string>& values, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& v : values) text += v + end;
    return text;
}

std::vector<std::string> sample_values() {
    std::vector<std::string> v;
    for (const std::int16_t cell : sample_board()) v.push_back(std::to_string(cell));
    return v;
}

// The sample's text with line `n` (0-based) replaced.
std::string sample_with(int n, const std::string& value) {
    std::vector<std::string> v = sample_values();
    v[n] = value;
    return lines(v);
}

// The expected board that goes with a one-value change to the sample's text.
Board sample_with_cell(int n, std::int16_t value) {
    Board b = sample_board();
    b[n] = value;
    return b;
}

// A case expects either a board with an empty error or no board with a message. The test compares
// both fields every time, so a result with a board and a message at once fails.
struct ParseCase {
    const char* name;
    std::string text;
    std::optional<Board> board;  // expected cells, or
    std::string error;           // the expected message
};
// GoogleTest finds this by its name and argument types and prints the case's short name on a
// failure instead of the whole text and board.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }


class ParseSavedDeal : public ::testing::TestWithParam<ParseCase> {};

// The whole text is compared with the expected values first; the byte-wise run is then compared
// with the whole run, so a mismatch there points at state lost between two feeds.
TEST_P(ParseSavedDeal, Cases) {
    const ParseCase& c = GetParam();
    const SavedDeal whole = parse_saved_deal(c.text, kName);
    EXPECT_EQ(whole.board, c.board);
    EXPECT_EQ(whole.error, c.error);

    // Read a byte at a time, as a file read in pieces may split it anywhere.
    SavedDealParser parser;
    // A true result from feed ends the feeding early; finish is called either way and gives the
    // outcome. Pieces of one byte split every CR LF pair, the byte order mark and each number of
    // several digits.
    for (const char ch : c.text)
        if (parser.feed(std::string_view(&ch, 1))) break;
    const SavedDeal pieces = parser.finish(kName);
    EXPECT_EQ(pieces.board, whole.board);
    EXPECT_EQ(pieces.error, whole.error);
}

// Far beyond 16 bits, and beyond 64 bits too, yet below the 32-character limit, so the range
// message is expected and not the one about length.
std::string long_digits() { return std::string(30, '9'); }

// The sample's 136 numbers after as many blanks as make `size` bytes, with no final line end.
std::string padded_to(std::size_t size) {
    // Dropping the last CR LF makes the final digit the last byte, so the last number ends exactly
    // at the requested size. That size must be at least the length of the text, since the
    // subtraction is unsigned and would wrap.
    std::string text = lines(sample_values());
    text.resize(text.size() - 2);
    return std::string(size - text.size(), ' ') + text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSavedDeal,
    ::testing::Values(
        ParseCase{"CrLf", lines(sample_values()), sample_board(), ""},
        ParseCase{"LfOnly", lines(sample_values(), "\n"), sample_board(), ""},
        ParseCase{"CrOnly", lines(sample_values(), "\r"), sample_board(), ""},
        ParseCase{"NoFinalLineEnd", [] { std::string text = lines(sample_values()); text.resize(text.size() - 2); return text; }(),
                  sample_board(), ""},
        ParseCase{"BlankLinesAndStraySpaces", "\r\n  \t\r\n" + lines(sample_values(), " \r\n\r\n"), sample_board(), ""},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF" + lines(sample_values()), sample_board(), ""},
        ParseCase{"PartialByteOrderMark", "\xEF\xBB" + lines(sample_values()), std::nullopt,
                  "date/kari.jan: line 1: \"0xEF 0xBB 0\" is not a whole number"},
        ParseCase{"EmptyAnd40Kept", [] { auto v = sample_values(); v[3] = "136"; v[70] = "40"; return lines(v); }(),
                  [] { Board b = sample_with_cell(3, 136); b[70] = 40; return b; }(), ""},
        ParseCase{"SixteenBitEdgesKept", [] { auto v = sample_values(); v[0] = "-32768"; v[135] = "32767"; v[9] = "+7"; v[10] = "007"; return lines(v); }(),
                  [] { Board b = sample_with_cell(0, -32768); b[135] = 32767; b[9] = 7; b[10] = 7; return b; }(), ""},
        ParseCase{"MoreThan136Lines", lines(sample_values()) + lines({"5", "abc", "99999"}), sample_board(), ""},
        ParseCase{"Empty", "", std::nullopt, "date/kari.jan: only 0 of 136 numbers"},
        ParseCase{"OnlyBlanks", "\r\n\r\n  \n", std::nullopt, "date/kari.jan: only 0 of 136 numbers"},
        ParseCase{"Short", [] { auto v = sample_values(); v.resize(57); return lines(v); }(), std::nullopt,
                  "date/kari.jan: only 57 of 136 numbers"},
        ParseCase{"OneShort", [] { auto v = sample_values(); v.pop_back(); return lines(v); }(), std::nullopt,
                  "date/kari.jan: only 135 of 136 numbers"},
        ParseCase{"Letters", sample_with(2, "abc"), std::nullopt, "date/kari.jan: line 3: \"abc\" is not a whole number"},
        ParseCase{"DigitsThenLetter", sample_with(40, "12a"), std::nullopt, "date/kari.jan: line 41: \"12a\" is not a whole number"},
        ParseCase{"Decimal", sample_with(0, "1.5"), std::nullopt, "date/kari.jan: line 1: \"1.5\" is not a whole number"},
        ParseCase{"SignAlone", sample_with(5, "-"), std::nullopt, "date/kari.jan: line 6: \"-\" is not a whole number"},
        ParseCase{"TwoSigns", sample_with(5, "--3"), std::nullopt, "date/kari.jan: line 6: \"--3\" is not a whole number"},
        ParseCase{"ControlByte", sample_with(7, std::string("4\0", 2)), std::nullopt,
                  "date/kari.jan: line 8: \"4 0x00\" is not a whole number"},
        ParseCase{"BytesAmidLetters", sample_with(7, "a\x01\x02z"), std::nullopt,
                  "date/kari.jan: line 8: \"a 0x01 0x02 z\" is not a whole number"},
        ParseCase{"QuotedNumberQuotedOnce", sample_with(7, "\"5\""), std::nullopt,
                  "date/kari.jan: line 8: \"5\" is not a whole number"},
        ParseCase{"LongGarbageIsCut", sample_with(1, std::string(50, 'x')), std::nullopt,
                  "date/kari.jan: line 2: \"xxxxxxxxxxxxxxxxxxxx...\" is not a whole number"},
        ParseCase{"GarbageBeforeTheEndOfAShortFile", "1\r\n2\r\nzz\r\n", std::nullopt,
                  "date/kari.jan: line 3: \"zz\" is not a whole number"},
        ParseCase{"JustAbove16Bits", sample_with(99, "32768"), std::nullopt,
                  "date/kari.jan: line 100: \"32768\" is outside the range -32768 to 32767"},
        ParseCase{"JustBelow16Bits", sample_with(99, "-32769"), std::nullopt,
                  "date/kari.jan: line 100: \"-32769\" is outside the range -32768 to 32767"},
        ParseCase{"HugeNumber", sample_with(135, long_digits()), std::nullopt,
                  "date/kari.jan: line 136: \"99999999999999999999...\" is outside the range -32768 to 32767"},
        ParseCase{"LineCountWithBlankLines", "1\r\n\r\n\n\rx", std::nullopt, "date/kari.jan: line 5: \"x\" is not a whole number"},
        ParseCase{"LoneDoubleQuote", sample_with(7, "\""), std::nullopt, "date/kari.jan: line 8: \"0x22\" is not a whole number"},
        ParseCase{"DoubleQuoteWithin", sample_with(7, "1\"2"), std::nullopt,
                  "date/kari.jan: line 8: \"1 0x22 2\" is not a whole number"},
        ParseCase{"LeadingZerosUpToTheLongestNumber", sample_with(20, std::string(31, '0') + "7"), sample_with_cell(20, 7), ""},
        ParseCase{"LongerThanAnyNumber", sample_with(20, std::string(33, '0')), std::nullopt,
                  "date/kari.jan: line 21: \"00000000000000000000...\" is longer than 32 characters"},
        // The 136 numbers must end within the first 64 KiB: blanks may pad them up to there.
        ParseCase{"LastNumberEndsAtTheBound", padded_to(kLargestDeal), sample_board(), ""},
        ParseCase{"LastNumberPastTheBound", padded_to(kLargestDeal + 1), std::nullopt,
                  "date/kari.jan: only 135 of 136 numbers in its first 64 KiB"},
        ParseCase{"BlankLinesUpToTheBound", std::string(kLargestDeal, '\n') + lines(sample_values()), std::nullopt,
                  "date/kari.jan: only 0 of 136 numbers in its first 64 KiB"}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

// ---- files ----

class SavedDealFiles : public ::testing::Test {
protected:
    // Process id and test name keep test processes that run side by side apart. Removing the
    // folder first clears what a killed run with the same process id may have left.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("board_tests_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "date");
    }
    void TearDown() override {
        std::error_code ignored;
        // A test that stops while the folder is read-only would otherwise leave entries that
        // cannot be deleted. The error codes are ignored so that cleaning up cannot throw.
        fs::permissions(root_ / "date", fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    fs::path deal() const { return root_ / "date" / "kari.jan"; }
    // Binary mode keeps CR LF as it is on disk, so comparisons are byte for byte.
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Replaces an existing file's content. The temporary stream is closed at the end of the
    // statement, so the text is on its way to the file before the next call looks at it.
    static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // The fixture owns the pipe because it must outlive the callback that makes it. A failed
    // assertion here leaves only this helper, not the calling test.
    void put_pipe(const fs::path& p) {
        pipe_ = std::make_unique<test_support::PipeInPlace>(p);
        ASSERT_TRUE(pipe_->made());
    }
    // Nothing but the expected files is left in the folder: no temporary file.
    std::vector<std::string> folder() const {
        // Directory order is unspecified, so the names are sorted to make two lists comparable.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "date")) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    // Null except while a case with a pipe is running.
    std::unique_ptr<test_support::PipeInPlace> pipe_;
};

// Uses a real deal instead of the sample, so the count of each kind is checked along with the
// format.
TEST_F(SavedDealFiles, WrittenFileHas136CrLfLinesOfOneOrTwoDigits) {
    ClockRandom random;
    const Board dealt = deal_new(random, testing::test_clock(1.0));
    ASSERT_EQ(write_saved_deal(deal(), dealt), std::nullopt);

    const std::string text = contents(deal());
    std::vector<std::string> rows;
    std::size_t at = 0;
    // Cuts at CR LF only. A lone LF would stay inside a row and fail the digit check below; an end
    // without CR LF stops the test.
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF";
        rows.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCells));
    std::array<int, kKinds> per_kind{};
    for (int n = 0; n < kCells; ++n) {
        const std::string& row = rows[n];
        // Refuses leading zeros but keeps a plain zero: "0" and "33" pass, "07" does not.
        ASSERT_TRUE(row.size() == 1 || (row.size() == 2 && row[0] != '0')) << "line " << n + 1 << ": " << row;
        // Has to come before the conversion, as std::stoi throws on text without a number and
        // ignores letters after one.
        ASSERT_TRUE(std::all_of(row.begin(), row.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) << row;
        EXPECT_EQ(std::stoi(row), dealt[n]) << "line " << n + 1;
        ++per_kind[std::stoi(row)];
    }
    // 136 cells over 34 kinds make four of each.
    for (int k = 0; k < kKinds; ++k) EXPECT_EQ(per_kind[k], 4) << "kind " << k;
    EXPECT_EQ(folder(), std::vector<std::string>{"kari.jan"});
}

// The value 40 is no kind (those are 0 to 33), so the test also shows that such a value survives
// writing and reading unchanged.
TEST_F(SavedDealFiles, ReplayReadsTheSameBoardAgainAndLeavesTheFileAlone) {
    const Board b = sample_with_cell(12, 40);
    ASSERT_EQ(write_saved_deal(deal(), b), std::nullopt);
    const std::string before = contents(deal());
    // The second pass would fail if the first read had used up or altered the file.
    for (int replay = 0; replay < 2; ++replay) {
        const SavedDeal read = read_saved_deal(deal());
        ASSERT_TRUE(read.board) << read.error;
        EXPECT_EQ(*read.board, b);
        EXPECT_EQ(read.error, "");
    }
    EXPECT_EQ(contents(deal()), before);
}

TEST_F(SavedDealFiles, ANewDealReplacesALongerOldFileWhole) {
    // 300 rows of 4 bytes are 1200 bytes, while the new deal takes at most 136 * 4 = 544. Writing
    // over the start without cutting the rest would leave old rows behind.
    put(deal(), lines(std::vector<std::string>(300, "33")));
    const Board b = sample_board();
    ASSERT_EQ(write_saved_deal(deal(), b), std::nullopt);
    EXPECT_EQ(contents(deal()), format_saved_deal(b));
}

TEST_F(SavedDealFiles, ReadingBigFileStopsAfter136Numbers) {
    // A valid start followed by far more text than one read takes.
    put(deal(), lines(sample_values()) + std::string(100000, 'x'));
    // Had the reader gone on past the last number, the run of x would have been reported as not a
    // whole number.
    const SavedDeal read = read_saved_deal(deal());
    EXPECT_EQ(read.board, sample_board());
}

// The callback puts something at the deal's path; the expected message is that path followed by
// the ending.
struct ReadFailure {
    const char* name;
    std::function<void(const fs::path& deal)> prepare;
    std::string message_end;  // what follows the file's name
};

TEST_F(SavedDealFiles, ReadFailuresNameTheFileAndTheFault) {
    // The pipe and the device matter because opening a pipe can wait for a writer and /dev/zero
    // never ends, so both must be refused by their type. The Chinese character is three bytes in
    // UTF-8, each shown in hexadecimal.
    const ReadFailure cases[] = {
        {"missing", [](const fs::path&) {}, ": cannot be opened (No such file or directory)"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, ": is a folder, not a file"},
        {"a pipe", [this](const fs::path& p) { put_pipe(p); }, ": is not a plain file"},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, ": is not a plain file"},
        {"short", [](const fs::path& p) { put(p, "1\r\n2\r\n3\r\n"); }, ": only 3 of 136 numbers"},
        {"garbled", [](const fs::path& p) { put(p, sample_with(60, "七")); },
         ": line 61: \"0xE4 0xB8 0x83\" is not a whole number"},
        {"out of range", [](const fs::path& p) { put(p, sample_with(0, "70000")); },
         ": line 1: \"70000\" is outside the range -32768 to 32767"},
    };
    for (const ReadFailure& c : cases) {
        // Removes a link itself and not what it points to, so the device is untouched.
        fs::remove_all(deal());
        c.prepare(deal());
        const SavedDeal read = read_saved_deal(deal());
        EXPECT_FALSE(read.board) << c.name;
        EXPECT_EQ(read.error, deal().string() + c.message_end) << c.name;
        EXPECT_FALSE(pipe_ && pipe_->had_to_unblock()) << c.name << ": the read waited on the pipe";
        // Dropped here so that the next case's check does not ask about this pipe.
        pipe_.reset();
    }
}

// The callback returns the path because the failing target is not always the usual deal file.
struct WriteFailure {
    const char* name;
    std::function<fs::path(const fs::path& root)> prepare;  // returns the path to write
    std::string message_end;
};

TEST_F(SavedDealFiles, WriteFailuresNameTheFileAndLeaveNoHalfFile) {
    const WriteFailure cases[] = {
        {"folder missing", [](const fs::path& root) { return root / "nodate" / "kari.jan"; },
         ": cannot be written, the folder " + (root_ / "nodate").string() + " is missing"},
        {"date is a file",
         [](const fs::path& root) {
             put(root / "plain", "x");
             return root / "plain" / "kari.jan";
         },
         ": cannot be written (Not a directory)"},
        {"file is a folder",
         [](const fs::path& root) {
             fs::create_directory(root / "date" / "kari.jan");
             return root / "date" / "kari.jan";
         },
         ": cannot be written (Is a directory)"},
    };
    for (const WriteFailure& c : cases) {
        // Starting from an empty root keeps one case's obstacles out of the next.
        fs::remove_all(root_);
        fs::create_directories(root_ / "date");
        const fs::path target = c.prepare(root_);
        // Taken after the preparation, since a case may itself put a folder named kari.jan there.
        const std::vector<std::string> before = folder();
        const std::optional<std::string> error = write_saved_deal(target, sample_board());
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, target.string() + c.message_end) << c.name;
        EXPECT_EQ(folder(), before) << c.name << ": the folder changed";
    }
}

TEST_F(SavedDealFiles, WhatLiesAtTemporaryNamesIsNeitherFollowedNorInTheWay) {
    // Links planted at the old fixed temporary name and at the writer's first own names,
    // pointing out of the folder; a dangling one, a folder and a file left by a kill after
    // them; and kari.jan itself a link to a file outside.
    const fs::path date = root_ / "date";
    // Must follow the writer's own naming; with another pattern the planted entries would not be
    // met and the test would pass without trying them.
    const std::string own = ".kari.jan." + std::to_string(::getpid()) + ".";
    put(root_ / "outside", "outside");
    put(root_ / "outside-deal", "outside deal");
    fs::create_symlink(root_ / "outside", date / "kari.jan.tmp");
    fs::create_symlink(root_ / "outside", date / (own + "0.tmp"));
    // A writer that followed this link while creating a file would bring "nowhere" into being,
    // which is checked at the end.
    fs::create_symlink(root_ / "nowhere", date / (own + "1.tmp"));
    fs::create_directory(date / (own + "2.tmp"));
    put(date / (own + "3.tmp"), "left by a kill");
    fs::create_symlink(root_ / "outside-deal", deal());

    // The first write meets a link at the deal's path, the second the plain file left by the
    // first.
    for (const Board& b : {sample_board(), sample_with_cell(5, 17)}) {
        ASSERT_EQ(write_saved_deal(deal(), b), std::nullopt);
        // symlink_status does not follow links, so a regular file here means the link itself was
        // replaced.
        EXPECT_EQ(fs::symlink_status(deal()).type(), fs::file_type::regular);
        EXPECT_EQ(contents(deal()), format_saved_deal(b));
    }
    EXPECT_EQ(contents(root_ / "outside"), "outside");
    EXPECT_EQ(contents(root_ / "outside-deal"), "outside deal");
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "nowhere")));
    for (const fs::path& link : {date / "kari.jan.tmp", date / (own + "0.tmp"), date / (own + "1.tmp")}) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    EXPECT_TRUE(fs::is_directory(date / (own + "2.tmp")));
    EXPECT_EQ(contents(date / (own + "3.tmp")), "left by a kill");
    // The deal, the old fixed name and the four numbered entries make six.
    EXPECT_EQ(folder().size(), 6u) << "a temporary file of the writes is left";
}

// A write that fails part of the way, or cannot start, leaves the old file byte for byte.
TEST_F(SavedDealFiles, FailedWriteKeepsTheOldFile) {
    // An old file unlike what the writer writes: LF line ends, a blank line, text after the deal.
    const std::string old_text = "\n" + lines(sample_values(), "\n") + "edited by hand\n";
    enum class Setup { FileSizeLimit, ReadOnlyFolder };
    for (const Setup setup : {Setup::FileSizeLimit, Setup::ReadOnlyFolder}) {
        SCOPED_TRACE(setup == Setup::FileSizeLimit ? "file size limit" : "read-only folder");
        put(deal(), old_text);
        std::optional<std::string> error;
        if (setup == Setup::FileSizeLimit) {
            // The new file stops growing at 100 bytes, well before its end.
            const test_support::FileSizeLimit limit(100);
            // The limit must be gone before the next pass writes the old text, which is itself
            // longer than 100 bytes, so it lives only in this block.
            ASSERT_TRUE(limit.ok());
            error = write_saved_deal(deal(), sample_with_cell(0, 33));
        } else {
            // Names can still be listed and opened, but nothing can be created, renamed or removed
            // in the folder.
            fs::permissions(root_ / "date", fs::perms::owner_read | fs::perms::owner_exec);
            if (::access((root_ / "date").c_str(), W_OK) == 0) {
                fs::permissions(root_ / "date", fs::perms::owner_all);
                continue;  // the superuser writes anyway; the size limit covers the failure
            }
            error = write_saved_deal(deal(), sample_with_cell(0, 33));
            // Given back before the assertions, so a failure below does not leave the folder
            // locked.
            fs::permissions(root_ / "date", fs::perms::owner_all);
        }
        ASSERT_TRUE(error);
        // rfind from position 0 is a test for the beginning only; the system's reason in the
        // brackets differs between the two setups.
        EXPECT_EQ(error->rfind(deal().string() + ": cannot be written (", 0), 0u) << *error;
        EXPECT_EQ(contents(deal()), old_text);
        EXPECT_EQ(folder(), std::vector<std::string>{"kari.jan"});
    }
}

// A huge file costs no more than the reader's bound: the child's small address space would
// not hold a file read whole, and the reader reads no more than the bound and a block.
TEST_F(SavedDealFiles, HugeFileIsReadNoFurtherThanTheBound) {
    constexpr std::uintmax_t kHuge = 8ull << 30;
    // Builds the expected quote: 20 zero bytes as "0x00" with blanks between, then the dots that
    // mark the cut.
    std::string zeros = "\"";
    for (int i = 0; i < 20; ++i) zeros += i == 0 ? "0x00" : " 0x00";
    zeros += "...\"";
    const struct {
        const char* what;
        std::string head;
        std::string message_end;  // after the file's name, or nothing for a board read
    } cases[] = {
        {"8 GiB of zero bytes", "", ": line 1: " + zeros + " is not a whole number"},
        {"a deal, then 8 GiB of zero bytes", lines(sample_values()), ""},
        {"57 numbers, then 8 GiB of zero bytes", lines(std::vector<std::string>(57, "5")),
         ": line 58: " + zeros + " is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::make_sparse_file(deal(), c.head, kHuge);
        const std::string expected = c.message_end.empty() ? "" : deal().string() + c.message_end;
        // The child gets 256 MiB of address space against a file of 8 GiB, and a reading bound of
        // 64 KiB plus 4096 bytes. EXPECT_EXIT runs this in a separate process, so the limits do
        // not touch the other tests; exit code 0 is the pass.
        EXPECT_EXIT(test_support::read_in_small_child(256 << 20, kLargestDeal + 4096, expected,
                                                      [&] {
                                                          const SavedDeal read = read_saved_deal(deal());
                                                          // A wrong board is turned into a text that matches
                                                          // no expected message, because the child hands back
                                                          // only a string.
                                                          if (read.board && *read.board != sample_board())
                                                              return std::string("a different board");
                                                          return read.error;
                                                      }),
                    ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace board
