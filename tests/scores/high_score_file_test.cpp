/*
 * Checks reading, writing and comparing a 15-entry score table against exact bytes and exact error
 * texts. Small helpers build a well-formed file line by line, so that a test can change one spot
 * and leave the rest good; sample_table() is the table such a file must give. The parsing, name
 * and comparison tests work on data in memory, while those that touch the disk use the ScoreFiles
 * fixture, which gives each a new folder and removes it afterwards. Tables hold names in UTF-8 and
 * the file holds CP932 bytes, so round trips are judged through storable_name(), which gives the
 * form a name has after a write and a read.
 */
#include "scores/high_score_file.h"

#include <gtest/gtest.h>

#include "pipe_in_place.h"
#include "file_size_limit.h"
#include "small_child.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using scores::Entry;
using scores::Table;

// Only a label for the tests that parse bytes in memory: nothing is opened under this name, but
// the expected error texts start with it.
constexpr std::string_view kFile = "date/high.jan";

// The 15 lines of a well-formed file: entry i is named "P<i+1>" with value i + 1.
std::vector<std::string> good_lines() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 15; ++i) lines.push_back("\"P" + std::to_string(i) + "\"," + std::to_string(i));
    return lines;
}

// The end is added after the last line too, so the default result closes with CR LF, as a written
// file does. With "," as the end, the whole table becomes one line: "P1",1,"P2",2, and so on.
std::string join(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
    std::string out;
    for (const auto& line : lines) out += line + std::string(end);
    return out;
}

// A well-formed file with line `n` (1-based) replaced.
std::string with_line(int n, const std::string& text) {
    // `n` must be 1 to 15, as the index is not checked. The text may hold line breaks of its own,
    // which is how some tests put blank lines before an entry or split an entry over two lines.
    auto lines = good_lines();
    lines[static_cast<std::size_t>(n - 1)] = text;
    return join(lines);
}

// The first `n` lines of a well-formed file.
std::string first_lines(int n) {
    auto lines = good_lines();
    // Meant for `n` up to 15. A larger number would add empty strings, which join() turns into
    // blank lines rather than entries.
    lines.resize(static_cast<std::size_t>(n));
    return join(lines);
}

// The table that join(good_lines()) must parse to. The two are built apart from each other, so a
// change to the names or values in one has to be made in the other as well.
Table sample_table() {
    Table t;
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = Entry{"P" + std::to_string(i + 1), static_cast<std::int16_t>(i + 1)};
    return t;
}

// Binary mode keeps CR LF as two bytes on each platform, which the byte-for-byte comparisons
// depend on. A file that cannot be opened gives an empty string, not an error.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held before, so a test can call it again on the same path with
// shorter content. The length comes from the view, so zero bytes are written like others.
void put_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bare file names in a set, so the order in which the folder is walked does not matter. Tests
// compare it before and after a write to see that no extra file is left.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir)) names.insert(item.path().filename().string());
    return names;
}

// A fresh working folder with an empty date/ folder in it.
class ScoreFiles : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time apart, and the counter does so
    // for the tests within one process. A process id can come round again, so a folder left by an
    // earlier run is removed first. high.jan itself is not created.
    void SetUp() override {
        static int counter = 0;
        root_ =
            fs::temp_directory_path() / ("scores_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "date");
    }
    void TearDown() override {
        std::error_code ec;
        // A test may end early while date/ is still read-only, and its entries could not be
        // deleted then, so the owner's rights come back first. The error_code overloads keep a
        // failed cleanup from throwing.
        fs::permissions(date(), fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    fs::path date() const { return root_ / "date"; }
    fs::path file() const { return date() / "high.jan"; }

    fs::path root_;
};

// ---- reading: what the reader accepts ---------------------------------------

struct GoodCase {
    const char* what;
    std::string bytes;
    std::size_t index;  // the entry to look at
    Entry expected;
};

TEST(ReadTable, AcceptsTheseFiles) {
    // The bounds are met exactly here. 31 zeros and a 4 make 32 characters, the longest number
    // taken. The newlines of the longest gap come on top of the CR LF that ends entry 10, so that
    // line end does not count towards the gap. The bytes 81 60 must give the full-width tilde, as
    // CP932 has it, not the wave dash. In the cases with more than 15 entries or garbage at the
    // end, the reader must stop after the 15th value, since the bytes FF 80 would be refused
    // inside an entry.
    const std::vector<GoodCase> cases = {
        {"comma in a name", with_line(1, "\"Sato, Ken\",5"), 0, {"Sato, Ken", 5}},
        {"empty name", with_line(2, "\"\",5"), 1, {"", 5}},
        {"negative value", with_line(3, "\"x\",-12"), 2, {"x", -12}},
        {"leading zeros", with_line(4, "\"x\",007"), 3, {"x", 7}},
        {"zero written as zeros", with_line(4, "\"x\",-000"), 3, {"x", 0}},
        {"smallest value", with_line(5, "\"x\",-32768"), 4, {"x", -32768}},
        {"largest value", with_line(6, "\"x\",32767"), 5, {"x", 32767}},
        {"plus sign", with_line(6, "\"x\",+8"), 5, {"x", 8}},
        {"CP932 name beyond Shift_JIS", with_line(7, "\"\xFB\xFC\x96\xD8\x81\x60\",1"), 6, {"髙木～", 1}},
        {"half-width katakana", with_line(7, "\"\xB6\xC5\",1"), 6, {"ｶﾅ", 1}},
        {"blanks around the fields", with_line(8, " \t\"a b\" , 42 \t"), 7, {"a b", 42}},
        {"name without quotes", with_line(9, "  Taro Yamada  ,9"), 8, {"Taro Yamada", 9}},
        {"empty name without quotes", with_line(9, ",9"), 8, {"", 9}},
        {"LF-only line ends", join(good_lines(), "\n"), 14, {"P15", 15}},
        {"CR-only line ends", join(good_lines(), "\r"), 14, {"P15", 15}},
        {"all on one line", join(good_lines(), ","), 14, {"P15", 15}},
        {"name and value on two lines", with_line(10, "\"ten\"\r\n10"), 9, {"ten", 10}},
        {"blank lines between entries", with_line(11, "\r\n\r\n  \r\n\"x\",11"), 10, {"x", 11}},
        {"blank lines up to the bound", with_line(11, std::string(scores::kLongestGap, '\n') + "\"x\",11"), 10, {"x", 11}},
        {"leading zeros up to the longest number", with_line(4, "\"x\"," + std::string(31, '0') + "4"), 3, {"x", 4}},
        {"more than 15 entries", join(good_lines()) + "\"P16\",16\r\n", 14, {"P15", 15}},
        {"garbage after the 15th entry", first_lines(15) + "\xFF\x80 not read \"", 14, {"P15", 15}},
        {"no line end after the 15th entry", first_lines(14) + "\"last\",15", 14, {"last", 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = scores::parse_table(c.bytes, kFile);
        // Has to come before the table is used: on a refusal there is no table to look into. It
        // also ends the test at the first refused case, and the trace names that case.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ((*result.table)[c.index], c.expected);
        // The entries around the changed one are untouched.
        const std::size_t other = c.index == 0 ? 1 : c.index - 1;
        EXPECT_EQ((*result.table)[other].name, "P" + std::to_string(other + 1));
    }
}

TEST(ReadTable, KeepsTheFilesOrder) {
    // Sorting in either direction would be caught by the -5: as the lowest value it would go to
    // the first place or to the last, and not stay in the fifth.
    auto lines = good_lines();
    lines[0] = "\"slow\",900";  // beginner entries worst first: nothing sorts them
    lines[4] = "\"fast\",-5";
    const auto result = scores::parse_table(join(lines), kFile);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ((*result.table)[0], (Entry{"slow", 900}));
    EXPECT_EQ((*result.table)[4], (Entry{"fast", -5}));
}

// ---- reading: what the reader refuses ---------------------------------------

struct BadCase {
    const char* what;
    std::string bytes;
    // The whole message, file label included. Entries are counted from 1 in it, so a fault put in
    // with with_line(4, ...) is reported for entry 4.
    std::string error;
};

TEST(ReadTable, RefusesTheseFiles) {
    // Some messages show which check wins. 40 nines are longer than 32 characters as well, but are
    // reported as out of range, while 33 zeros are reported for their length. A long value is cut
    // after 20 characters, and control bytes and a lone double quote appear in hex. The explicit
    // length 7 keeps the zero byte that would otherwise end the literal. The unclosed name is the
    // last line of its file, because the opening quote of a following entry would be taken as its
    // closing one.
    const std::vector<BadCase> cases = {
        {"empty file", "", "date/high.jan: no entries"},
        {"blank lines only", "\r\n \r\n", "date/high.jan: no entries"},
        {"fewer than 15 entries", first_lines(9), "date/high.jan: only 9 of 15 entries"},
        {"14 entries and blank lines", first_lines(14) + "\r\n\r\n", "date/high.jan: only 14 of 15 entries"},
        {"name at the end of the file", first_lines(3) + "\"d\"", "date/high.jan: entry 4 has no value"},
        {"unquoted name at the end", first_lines(3) + "d", "date/high.jan: entry 4 has no value"},
        {"empty value", with_line(4, "\"d\","), "date/high.jan: entry 4 has no value"},
        {"blank value", with_line(4, "\"d\",  "), "date/high.jan: entry 4 has no value"},
        {"value above the range", with_line(4, "\"d\",32768"),
         "date/high.jan: entry 4: the value \"32768\" is outside the range -32768 to 32767"},
        {"value below the range", with_line(4, "\"d\",-32769"),
         "date/high.jan: entry 4: the value \"-32769\" is outside the range -32768 to 32767"},
        {"very long number", with_line(4, "\"d\"," + std::string(40, '9')),
         "date/high.jan: entry 4: the value \"99999999999999999999...\" is outside the range -32768 to 32767"},
        {"zeros longer than any number", with_line(4, "\"d\"," + std::string(33, '0')),
         "date/high.jan: entry 4: the value \"00000000000000000000...\" is longer than 32 characters"},
        {"control bytes in the value", with_line(4, std::string("\"d\",1\x01\0", 7)),
         "date/high.jan: entry 4: the value \"1 0x01 0x00\" is not a whole number"},
        {"a lone double quote as the value", with_line(4, "\"d\",\""),
         "date/high.jan: entry 4: the value \"0x22\" is not a whole number"},
        {"blanks past the bound", with_line(4, "\"d\"," + std::string(scores::kLongestGap + 1, ' ') + "4"),
         "date/high.jan: entry 4: more than 64 KiB of blanks and line ends in a row"},
        {"blank lines past the bound", first_lines(3) + std::string(scores::kLongestGap + 1, '\n'),
         "date/high.jan: entry 4: more than 64 KiB of blanks and line ends in a row"},
        {"letters after digits", with_line(4, "\"d\",12x"),
         "date/high.jan: entry 4: the value \"12x\" is not a whole number"},
        {"decimal point", with_line(4, "\"d\",1.5"), "date/high.jan: entry 4: the value \"1.5\" is not a whole number"},
        {"sign alone", with_line(4, "\"d\",-"), "date/high.jan: entry 4: the value \"-\" is not a whole number"},
        {"two signs", with_line(4, "\"d\",--3"), "date/high.jan: entry 4: the value \"--3\" is not a whole number"},
        {"blank inside the number", with_line(4, "\"d\",1 2"),
         "date/high.jan: entry 4: the value \"1 2\" is not a whole number"},
        {"quoted value", with_line(4, "\"d\",\"5\""),
         "date/high.jan: entry 4: the value \"5\" is not a whole number"},
        {"lead byte without a trail byte", with_line(4, "\"\x81\",1"),
         "date/high.jan: entry 4 has bytes that are not Shift-JIS (CP932)"},
        {"bad trail byte", with_line(4, "\"\x81\x20\",1"),
         "date/high.jan: entry 4 has bytes that are not Shift-JIS (CP932)"},
        {"byte never used by CP932", with_line(4, "\"a\xFF\",1"),
         "date/high.jan: entry 4 has bytes that are not Shift-JIS (CP932)"},
        {"UTF-8 text", with_line(4, "\"\xE3\x81\x82\",1"),
         "date/high.jan: entry 4 has bytes that are not Shift-JIS (CP932)"},
        {"no closing quote", first_lines(3) + "\"d,4\r\n",
         "date/high.jan: entry 4: the name has no closing double quote"},
        {"text after the closing quote", with_line(4, "\"ab\"cd,4"),
         "date/high.jan: entry 4: text after the closing double quote of the name"},
        {"bad value in the 15th entry", first_lines(14) + "\"o\",15x\r\n",
         "date/high.jan: entry 15: the value \"15x\" is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = scores::parse_table(c.bytes, kFile);
        // EXPECT is enough here, since the message can be compared whether or not the read was
        // refused, and the remaining cases still run.
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST_F(ScoreFiles, ReadNamesTheFileAndTheFailure) {
    struct Case {
        const char* what;
        fs::path path;
        std::string error;
    };
    fs::create_directory(date() / "folder.jan");
    // The pipe must outlive the loop below, as it is asked at the end whether a read got stuck on
    // it. It goes away before TearDown removes the folder.
    const test_support::PipeInPlace pipe(date() / "pipe.jan");
    ASSERT_TRUE(pipe.made());
    // The fixture makes date/ but no high.jan, so the first case has a folder without the file and
    // the second lacks the folder too; the messages must tell these apart. /dev/zero never comes
    // to an end, so it has to be refused for its kind and not after reading it.
    const std::vector<Case> cases = {
        {"missing file", file(), file().string() + ": missing"},
        {"missing folder", root_ / "nodate" / "high.jan",
         (root_ / "nodate" / "high.jan").string() + ": the folder " + (root_ / "nodate").string() + " is missing"},
        {"a folder in the file's place", date() / "folder.jan",
         (date() / "folder.jan").string() + ": is a folder, not a file"},
        {"a device in the file's place", "/dev/zero", "/dev/zero: is not a plain file"},
        {"a pipe in the file's place", date() / "pipe.jan", (date() / "pipe.jan").string() + ": is not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = scores::read_table(c.path);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
    EXPECT_FALSE(pipe.had_to_unblock()) << "the read waited on the pipe";
}

TEST_F(ScoreFiles, ReadsFromDiskAsFromBytes) {
    // The file reader stops after the 15th value just as the bytes reader does.
    const std::string bytes = first_lines(15) + "\xFF\xFF junk";
    put_bytes(file(), bytes);
    const auto from_disk = scores::read_table(file());
    // The path goes in as the label, so both readers would name the same file in an error.
    const auto from_bytes = scores::parse_table(bytes, file().string());
    ASSERT_TRUE(from_disk.ok()) << from_disk.error;
    EXPECT_EQ(from_disk.table, from_bytes.table);
    EXPECT_EQ(*from_disk.table, sample_table());

    // The 15-entry file is overwritten in place. An early end has to be reported from disk with
    // the same count as from bytes, here 9.
    put_bytes(file(), first_lines(9));
    EXPECT_EQ(scores::read_table(file()).error, file().string() + ": only 9 of 15 entries");
}

TEST_F(ScoreFiles, LongNamesAcrossReadBlocksReadWholeAndWriteBackUnchanged) {
    // A, あ, ｱ and a comma: the two-byte あ lands on every side of the reader's block edges.
    std::string long_name;
    while (long_name.size() < 300'000) long_name += "A\x82\xA0\xB1,";
    auto lines = good_lines();
    lines[0] = "\"" + long_name + "\",1";
    lines[14] = "\"" + long_name + long_name + "\",15";
    const std::string bytes = join(lines);
    put_bytes(file(), bytes);

    const auto from_disk = scores::read_table(file());
    ASSERT_TRUE(from_disk.ok()) << from_disk.error;
    EXPECT_EQ(from_disk.table, scores::parse_table(bytes, file().string()).table);
    std::string expected_name;
    // One pass for each 5-byte unit of the CP932 text. The UTF-8 form is longer, so the two sizes
    // cannot be compared directly.
    for (std::size_t i = 0; i < long_name.size(); i += 5) expected_name += "Aあｱ,";
    EXPECT_EQ((*from_disk.table)[0].name, expected_name);
    EXPECT_EQ((*from_disk.table)[14].name, expected_name + expected_name);
    // A short entry between the two long ones shows that the reader is still in step after the
    // first name.
    EXPECT_EQ((*from_disk.table)[7], (Entry{"P8", 8}));

    // No value means the write succeeded. The bytes can match exactly because join() uses the same
    // quotes and CR LF that the writer does.
    ASSERT_EQ(scores::write_table(file(), *from_disk.table), std::nullopt);
    EXPECT_EQ(read_bytes(file()), bytes);

    // A name that never closes runs through every block to the end.
    put_bytes(file(), "\"" + long_name + long_name);
    EXPECT_EQ(scores::read_table(file()).error, file().string() + ": entry 1: the name has no closing double quote");
}

// A huge file costs no more than the reader's bounds: the child's small address space would
// not hold the file read whole, and the reader reads no more than a bound and a block.
TEST_F(ScoreFiles, HugeFileIsReadNoFurtherThanItsBounds) {
    constexpr std::uintmax_t kHuge = 4ull << 30;
    constexpr std::uint64_t kBlock = 64 * 1024;
    // The value as the message shows it: 20 zero bytes in hex with blanks between them, then dots
    // for the rest, with the double quotes around it included.
    std::string zeros = "\"";
    for (int i = 0; i < 20; ++i) zeros += i == 0 ? "0x00" : " 0x00";
    zeros += "...\"";
    const struct {
        const char* what;
        std::string head;  // then zero bytes up to 4 GiB
        // The most bytes the read may take. An endless name may run to its 64 MiB bound plus two
        // blocks, for what comes before the name and for the last block going past the bound. The
        // other two cases must be settled within the first block.
        std::uint64_t most;
        std::string message_end;  // after the file's name, or nothing for a table read
    } cases[] = {
        {"a name that never closes", "\"", scores::kLongestName + 2 * kBlock, ": entry 1: the name is longer than 64 MiB"},
        {"a name without quotes that never ends", first_lines(4), scores::kLongestName + 2 * kBlock,
         ": entry 5: the name is longer than 64 MiB"},
        {"a value that never ends", "\"a\",", kBlock, ": entry 1: the value " + zeros + " is not a whole number"},
        {"15 entries, then zero bytes", first_lines(15), kBlock, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::make_sparse_file(file(), c.head, kHuge);
        // An empty text stands for success, which matches the empty error of a good read. The
        // file's name is put in front of the others only here, as the fixture knows its path at
        // run time.
        const std::string expected = c.message_end.empty() ? "" : file().string() + c.message_end;
        // The statement runs in a child process, so the 512 MiB limit on address space does not
        // touch the remaining tests. Exit code 0 is the pass.
        EXPECT_EXIT(test_support::read_in_small_child(512 << 20, c.most, expected,
                                                      [&] {
                                                          const auto read = scores::read_table(file());
                                                          // The table is compared inside the child, because it
                                                          // does not survive the child's exit. A wrong table
                                                          // is turned into a text that no case expects.
                                                          if (read.ok() && *read.table != sample_table())
                                                              return std::string("a different table");
                                                          return read.error;
                                                      }),
                    ::testing::ExitedWithCode(0), "");
    }
}

// ---- names the file cannot hold ---------------------------------------------

TEST(StorableName, ReplacesWhatTheFileCannotHold) {
    struct Case {
        const char* what;
        std::string typed;
        std::string stored;
    };
    // Controls and line separators vanish, while characters outside CP932 become one full-width
    // question mark each. Invalid UTF-8 gives one mark per byte: E3 81 cut short gives two and an
    // encoded surrogate three, but the four valid bytes of an emoji give one. A double quote would
    // end the name in the file, so it turns into ”. The literal with 7F is split because the c
    // after it would be read as another hex digit.
    const std::vector<Case> cases = {
        {"plain", "Ken", "Ken"},
        {"empty", "", ""},
        {"comma and blanks kept", " a, b ", " a, b "},
        {"CP932 extensions kept", "髙橋①㈱～", "髙橋①㈱～"},
        {"double quotes", "say \"hi\"", "say ”hi”"},
        {"line breaks dropped", "two\r\nlines\n", "twolines"},
        {"tab and other controls dropped",
         "a\tb\x01\x7F"
         "c\u0085",
         "abc"},
        {"line separator dropped", "a\u2028b\u2029", "ab"},
        {"emoji", "😀smile", "？smile"},
        {"accented letter", "café", "caf？"},
        {"hangul", "한", "？"},
        {"wave dash folds into the full-width tilde", "波〜", "波～"},
        {"yen sign folds into the backslash", "¥100", "\\100"},
        {"invalid UTF-8", "a\xFF\xC3z", "a？？z"},
        {"truncated UTF-8", "a\xE3\x81", "a？？"},
        {"surrogate encoded in UTF-8", "\xED\xA0\x80", "？？？"},
        {"repeated characters, kept and replaced", "〜a〜😀〜😀\"é\"é", "～a～？～？”？”？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scores::storable_name(c.typed), c.stored);
        // A stored name has to pass through unchanged; otherwise it could change again each time a
        // table is read and written.
        EXPECT_EQ(scores::storable_name(c.stored), c.stored);
    }
}

TEST(StorableName, EveryCodePointReadsBackAsStorableName) {
    // Every BMP code point and a few beyond it, 200 to a name, written and read back.
    std::vector<char32_t> points;
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        // Surrogates are left out, as they are not characters and have no valid UTF-8 form. That
        // leaves 63488 code points, and 63491 with the three added below.
        if (cp < 0xD800 || cp > 0xDFFF) points.push_back(cp);
    }
    for (char32_t cp : {0x1F600u, 0x20B9Fu, 0x10FFFFu}) points.push_back(cp);

    // Builds 1 to 4 bytes according to the size of the code point, with 6 bits in each byte after
    // the first. U+3042 gives E3 from the top 4 bits, then 81 and 82.
    const auto utf8 = [](char32_t cp) {
        std::string s;
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return s;
    };

    std::size_t next = 0;
    int failures = 0;
    // 15 names of 200 make 3000 code points a table, so 22 tables cover them. The last holds 491:
    // two full names, one of 91 and twelve empty ones. The limit of 5 is looked at between tables,
    // so a single bad table can still report more.
    while (next < points.size() && failures < 5) {
        Table table;
        for (auto& entry : table) {
            for (int k = 0; k < 200 && next < points.size(); ++k) entry.name += utf8(points[next++]);
        }
        const auto result = scores::parse_table(scores::format_table(table), kFile);
        ASSERT_TRUE(result.ok()) << result.error;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::string stored = scores::storable_name(table[i].name);
            // Two things are checked at once: the name read back is the one storable_name()
            // foretold, and that name is stable when stored again.
            if ((*result.table)[i].name != stored || scores::storable_name(stored) != stored) {
                ++failures;
                // The code point printed is the last one of the table, not of the name. In a full
                // table, name i starts at position next - 3000 + 200 * i of the list; in the first
                // table, name 3 covers U+0258 to U+031F.
                ADD_FAILURE() << "name " << i << " of the table ending at code point " << std::hex
                              << static_cast<unsigned>(points[next - 1]) << " does not read back as stored";
            }
        }
    }
}

TEST(StorableName, EveryCp932CharacterIsKept) {
    // A character read from the file comes back unchanged from storable_name,
    // so a table read and written again keeps its names.
    std::vector<std::string> codes;
    // Candidates are single bytes first: printable ASCII without the double quote, which would
    // close the name, then the half-width katakana. Two-byte codes follow, with 60 lead bytes and
    // 188 trail bytes, or 11280 pairs. Not all of them stand for a character.
    for (int b = 0x20; b <= 0x7E; ++b) {
        if (b != '"') codes.push_back(std::string(1, static_cast<char>(b)));
    }
    for (int b = 0xA1; b <= 0xDF; ++b) codes.push_back(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    int decoded = 0;
    for (const auto& code : codes) {
        const auto result = scores::parse_table(with_line(1, "\"" + code + "\",1"), kFile);
        // The reader itself decides which candidates count, so no second list of valid codes is
        // needed. The count checked at the end keeps this skip from hiding a reader that refuses
        // everything.
        if (!result.ok()) continue;  // not a CP932 character
        ++decoded;
        const std::string& name = (*result.table)[0].name;
        // Decoded names are compared and not bytes, as CP932 has more than one code for some
        // characters. The mask drops the sign bits of a negative char, so 81 is not printed as
        // ffffff81; the trail byte is not shown.
        EXPECT_EQ(scores::storable_name(name), name) << "code " << std::hex << (static_cast<unsigned>(code[0]) & 0xFF);
    }
    // The code page holds well over 7000 characters; a broken converter would decode none.
    EXPECT_GT(decoded, 7000);
}

// ---- writing ----------------------------------------------------------------

TEST_F(ScoreFiles, WritesTheExactBytes) {
    // The first five entries cover two-byte names, CP932 extensions, an empty name, a comma and a
    // name that has to change, along with both ends of the value range. In the fifth, the quotes
    // become 81 68 and the line break is dropped.
    Table table = sample_table();
    table[0] = {"はるか", 300};
    table[1] = {"髙木～", 0};
    table[2] = {"", -7};
    table[3] = {"a,b", -32768};
    table[4] = {"say \"hi\"\n", 32767};
    ASSERT_EQ(scores::write_table(file(), table), std::nullopt);

    std::string expected =
        "\"\x82\xCD\x82\xE9\x82\xA9\",300\r\n"
        "\"\xFB\xFC\x96\xD8\x81\x60\",0\r\n"
        "\"\",-7\r\n"
        "\"a,b\",-32768\r\n"
        "\"say \x81\x68hi\x81\x68\",32767\r\n";
    for (int i = 6; i <= 15; ++i) expected += "\"P" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
    EXPECT_EQ(read_bytes(file()), expected);
    EXPECT_EQ(scores::format_table(table), expected);
    // high.jan must be alone in the folder, so a successful write leaves no temporary file either.
    EXPECT_EQ(listing(date()), (std::set<std::string>{"high.jan"}));
}

TEST_F(ScoreFiles, RoundTripGivesTheStorableNames) {
    Table table = sample_table();
    table[0] = {"Sato, Ken", 301};
    table[1] = {"", 302};
    table[2] = {"雪之丞", -1};
    table[5] = {"\"quoted\"", 136};
    table[6] = {"line\r\nbreak", 100};
    table[7] = {"😀", 99};
    table[10] = {"〜¥", 900};
    table[14] = {std::string(3000, 'x'), 1};

    ASSERT_EQ(scores::write_table(file(), table), std::nullopt);
    const auto result = scores::read_table(file());
    ASSERT_TRUE(result.ok()) << result.error;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The value has to come back as it was, while the name is compared in its stored form,
        // since some of these names cannot be kept as typed.
        EXPECT_EQ((*result.table)[i], (Entry{scores::storable_name(table[i].name), table[i].value})) << "entry " << i;
    }
    // Spelled out for three names, so that a mistake made by storable_name() and the writer alike
    // does not go unseen.
    EXPECT_EQ((*result.table)[5].name, "”quoted”");
    EXPECT_EQ((*result.table)[6].name, "linebreak");
    EXPECT_EQ((*result.table)[7].name, "？");

    // Writing what was read gives the same file again.
    const std::string first = read_bytes(file());
    // The names are in their stored form by now, so a second write has nothing left to change.
    ASSERT_EQ(scores::write_table(file(), *result.table), std::nullopt);
    EXPECT_EQ(read_bytes(file()), first);
}

TEST_F(ScoreFiles, ReadingThenWritingDropsExtraEntriesAndNormalises) {
    // The fourth line has blanks, no quotes and leading zeros, and must come out as "P4",4. The
    // 16th entry is not read, so it is gone after the write.
    put_bytes(file(), with_line(4, "  P4 , 0004") + "\"P16\",16\r\n");
    const auto result = scores::read_table(file());
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(scores::write_table(file(), *result.table), std::nullopt);
    EXPECT_EQ(read_bytes(file()), join(good_lines()));
}

TEST_F(ScoreFiles, RewriteKeepsThePermissions) {
    ASSERT_EQ(scores::write_table(file(), sample_table()), std::nullopt);
    // Set between two writes: the first creates the file, and the second replaces it by a rename,
    // which would bring in the new file's own mode unless the old one is carried over.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(scores::write_table(file(), sample_table()), std::nullopt);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A failed write leaves the previous file whole and no temporary file behind.
TEST_F(ScoreFiles, FailedWriteLeavesTheOldFile) {
    Table old_table = sample_table();
    old_table[0].name = "old";
    Table new_table = sample_table();
    new_table[0].name = std::string(500, 'n');  // longer than the old file

    enum class Setup { ReadOnlyFolder, FileSizeLimit, FolderInTheWay };
    for (const Setup setup : {Setup::ReadOnlyFolder, Setup::FileSizeLimit, Setup::FolderInTheWay}) {
        SCOPED_TRACE(static_cast<int>(setup));
        // Each round starts from an empty, writable date/, so nothing left by the previous setup
        // can affect the listing compared below.
        fs::permissions(date(), fs::perms::owner_all);
        fs::remove_all(date());
        fs::create_directory(date());
        fs::path target = file();
        std::string old_bytes;
        if (setup == Setup::FolderInTheWay) {
            // high.jan is a folder that is not empty: the final rename fails.
            fs::create_directory(target);
            put_bytes(target / "keep", "keep");
        } else {
            ASSERT_EQ(scores::write_table(target, old_table), std::nullopt);
            old_bytes = read_bytes(target);
        }
        // Taken once the old file or folder is in place, so an equal listing afterwards means that
        // the target is still there and nothing was added.
        const auto before = listing(date());

        std::optional<std::string> error;
        if (setup == Setup::ReadOnlyFolder) {
            // Without the write right no file can be created in the folder, but it can still be
            // listed and entered.
            fs::permissions(date(), fs::perms::owner_read | fs::perms::owner_exec);
            if (::access(date().c_str(), W_OK) == 0) {
                // Root writes anyway; the size-limit case covers the failure.
                fs::permissions(date(), fs::perms::owner_all);
                continue;
            }
            error = scores::write_table(target, new_table);
            fs::permissions(date(), fs::perms::owner_all);
        } else if (setup == Setup::FileSizeLimit) {
            // The write stops part of the way through the new file.
            const test_support::FileSizeLimit limit(100);
            ASSERT_TRUE(limit.ok());
            error = scores::write_table(target, new_table);
        } else {
            error = scores::write_table(target, new_table);
        }

        ASSERT_TRUE(error.has_value());
        // Tests that the text starts this way. What follows the bracket is the reason for the
        // failure, which differs between the three setups.
        EXPECT_EQ(error->rfind(target.string() + ": cannot be written (", 0), 0u) << *error;
        EXPECT_EQ(listing(date()), before);
        if (setup == Setup::FolderInTheWay) {
            EXPECT_EQ(read_bytes(target / "keep"), "keep");
        } else {
            EXPECT_EQ(read_bytes(target), old_bytes);
            const auto reread = scores::read_table(target);
            ASSERT_TRUE(reread.ok()) << reread.error;
            EXPECT_EQ(*reread.table, old_table);
        }
    }
}

TEST_F(ScoreFiles, WriteIntoMissingFolderSaysSo) {
    const fs::path target = root_ / "nodate" / "high.jan";
    EXPECT_EQ(scores::write_table(target, sample_table()),
              target.string() + ": cannot be written, the folder " + (root_ / "nodate").string() + " is missing");
    // The writer reports the absent folder and does not create it.
    EXPECT_FALSE(fs::exists(root_ / "nodate"));
}

// ---- comparing results ------------------------------------------------------

TEST(Compare, BeatsIsStrictAndFollowsTheLevel) {
    struct Case {
        int level;
        int result;
        int value;
        bool beats;
    };
    // A lower result wins for the beginner level and a higher one for the other two, and a tie
    // wins nowhere. The last two rows use unknown levels with numbers that would win under one of
    // the rules: 100 against 0 if higher won, 0 against 100 if lower did. Both must be false.
    const std::vector<Case> cases = {
        {scores::kBeginner, 499, 500, true},
        {scores::kBeginner, 500, 500, false},
        {scores::kBeginner, 501, 500, false},
        {scores::kBeginner, 0, -3, false},
        {scores::kAdvanced, 52, 50, true},
        {scores::kAdvanced, 50, 50, false},
        {scores::kAdvanced, 48, 50, false},
        {scores::kAdvanced, 136, 136, false},
        {scores::kIntermediate, 301, 300, true},
        {scores::kIntermediate, 300, 300, false},
        {scores::kIntermediate, 0, -1, true},
        {3, 100, 0, false},
        {-1, 0, 100, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scores::beats(c.level, c.result, c.value), c.beats)
            << "level " << c.level << " result " << c.result << " value " << c.value;
    }
}

TEST(Compare, QualifiesLooksAtTheFifthEntryAlone) {
    // The table holds three groups of five, with the deciding entries at index 4 for beginner, 9
    // for advanced and 14 for intermediate. The others in each group are easy to beat, so a result
    // that ties the fifth, such as 500, 50 or 300, would qualify if another place were looked at.
    Table table = sample_table();
    // Out of order on purpose: places 1-4 would be beaten, place 5 would not.
    for (int i = 0; i < 4; ++i) table[static_cast<std::size_t>(i)].value = 900;
    table[4].value = 500;
    for (int i = 5; i < 9; ++i) table[static_cast<std::size_t>(i)].value = 10;
    table[9].value = 50;
    for (int i = 10; i < 14; ++i) table[static_cast<std::size_t>(i)].value = 10;
    table[14].value = 300;

    EXPECT_TRUE(scores::qualifies(table, scores::kBeginner, 499));
    EXPECT_FALSE(scores::qualifies(table, scores::kBeginner, 500));
    EXPECT_TRUE(scores::qualifies(table, scores::kAdvanced, 52));
    EXPECT_FALSE(scores::qualifies(table, scores::kAdvanced, 50));
    EXPECT_TRUE(scores::qualifies(table, scores::kIntermediate, 301));
    EXPECT_FALSE(scores::qualifies(table, scores::kIntermediate, 300));
    // An unknown level has no group in the table, so even a very high result does not qualify.
    EXPECT_FALSE(scores::qualifies(table, 3, 10000));
}

}  // namespace
