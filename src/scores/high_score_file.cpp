#include "scores/high_score_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <iconv.h>
#include <unistd.h>

#include "files/number_field.h"
#include "files/plain_file.h"
#include "files/replace_file.h"
#include "utf8/utf8.h"

namespace scores {
namespace {

namespace fs = std::filesystem;

constexpr int kEnd = -1;
// ？ (U+FF1F) in CP932 and in UTF-8: what an unstorable character becomes.
constexpr std::string_view kQuestionCp932 = "\x81\x48";
constexpr std::string_view kQuestionUtf8 = "\xEF\xBC\x9F";
constexpr char32_t kRightDoubleQuote = 0x201D;  // ” stands in for "

// ---- text conversion ------------------------------------------------------

// One iconv conversion direction. The game's locale plays no part: the file is
// CP932 whatever the system's code page.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole of `in` converted, or nothing if any of it cannot be. Converted a block at a
    // time, so a long text costs no more memory than its result.
    std::optional<std::string> convert(std::string_view in) {
        if (!valid()) return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size());
        char block[16384];
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        while (true) {
            char* dst = block;
            std::size_t dst_left = sizeof block;
            const std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(block, sizeof block - dst_left);
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno != E2BIG) return std::nullopt;  // EILSEQ or EINVAL
        }
        return out;
    }

private:
    iconv_t cd_;
};

// Opened once per thread: opening a converter costs far more than a name.
Converter& to_cp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& from_cp932() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// Control characters and line breaks have no place in a one-line name.
bool dropped(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// A character as the file holds it: its CP932 bytes and the UTF-8 they read back as.
struct StoredCharacter {
    std::string cp932;
    std::string utf8;
};

// Whether CP932 bytes of one character are safe inside the quotes of a line.
bool safe_in_line(std::string_view cp932) {
    if (cp932.empty()) return false;
    for (const char c : cp932) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == '"' || b == 0x7F) return false;
    }
    return true;
}

// Whether a decoded character would come through storable_name unchanged.
bool stable(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = utf8::next_code_point(utf8, pos);
        if (cp == 0xFFFD || dropped(cp) || cp == '"') return false;
    }
    return true;
}

// Appends `name` as the file holds it: its CP932 bytes to `cp932` and the UTF-8 they read
// back as to `utf8`, each when given.
void store(std::string_view name, std::string* cp932, std::string* utf8) {
    // Each distinct character is converted once: a long name repeats its characters.
    std::unordered_map<char32_t, StoredCharacter> converted;
    std::size_t pos = 0;
    while (pos < name.size()) {
        // A run of printable ASCII other than the double quote is stored as it is.
        std::size_t run = pos;
        while (run < name.size() && name[run] >= 0x20 && name[run] < 0x7F && name[run] != '"') ++run;
        if (run > pos) {
            if (cp932) cp932->append(name.substr(pos, run - pos));
            if (utf8) utf8->append(name.substr(pos, run - pos));
            pos = run;
            continue;
        }
        char32_t cp = utf8::next_code_point(name, pos);
        if (dropped(cp)) continue;
        if (cp == '"') cp = kRightDoubleQuote;
        if (cp < 0x80) {
            if (cp932) cp932->push_back(static_cast<char>(cp));
            if (utf8) utf8->push_back(static_cast<char>(cp));
            continue;
        }
        auto known = converted.find(cp);
        if (known == converted.end()) {
            std::string piece;
            utf8::append(piece, cp);
            // Each character is converted on its own, so that one that CP932 cannot
            // hold costs only itself; CP932 has no shift states, so the pieces join.
            const std::optional<std::string> bytes = cp == 0xFFFD ? std::nullopt : to_cp932().convert(piece);
            std::optional<std::string> back;
            if (bytes && safe_in_line(*bytes)) back = from_cp932().convert(*bytes);
            StoredCharacter stored;
            if (back && stable(*back)) stored = {*bytes, *back};
            else stored = {std::string(kQuestionCp932), std::string(kQuestionUtf8)};
            known = converted.emplace(cp, std::move(stored)).first;
        }
        if (cp932) *cp932 += known->second.cp932;
        if (utf8) *utf8 += known->second.utf8;
    }
}

// ---- reading --------------------------------------------------------------

// Where the first byte of `stops` lies in `text`, or its size.
std::size_t find_stop(std::string_view text, std::string_view stops) {
    std::size_t at = text.size();
    for (const char stop : stops) {
        // Only the part before the nearest stop found so far is searched.
        if (const auto* hit = static_cast<const char*>(std::memchr(text.data(), stop, at)))
            at = static_cast<std::size_t>(hit - text.data());
    }
    return at;
}

class StringSource {
public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    int peek() const { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : kEnd; }
    void next() { ++pos_; }
    void take_until(std::string_view stops, std::size_t most, std::string& out) {
        const std::string_view rest = bytes_.substr(pos_, most);
        const std::size_t n = find_stop(rest, stops);
        out.append(rest.substr(0, n));
        pos_ += n;
    }
    int error() const { return 0; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Reads the file a block at a time, as far as the 15 entries go and no further than the
// block that holds their end.
class FileSource {
public:
    explicit FileSource(std::FILE* file) : file_(file), block_(65536) { fill(); }
    int peek() const { return pos_ < end_ ? static_cast<unsigned char>(block_[pos_]) : kEnd; }
    void next() {
        if (pos_ < end_ && ++pos_ == end_) fill();
    }
    // Appends to `out` the bytes up to the next byte of `stops` or the end, but no more than
    // `most` of them; the stop is left to peek at. Reads no block past the one that holds
    // the last byte taken.
    void take_until(std::string_view stops, std::size_t most, std::string& out) {
        while (pos_ < end_ && most > 0) {
            const std::string_view rest(block_.data() + pos_, std::min(end_ - pos_, most));
            const std::size_t n = find_stop(rest, stops);
            out.append(rest.substr(0, n));
            most -= n;
            if (n < rest.size()) {
                pos_ += n;
                return;
            }
            pos_ += n;
            if (pos_ == end_) fill();
        }
    }
    int error() const { return error_; }

private:
    // A read error shows once the bytes read before it have been taken.
    void fill() {
        pos_ = 0;
        end_ = failure_ != 0 ? 0 : std::fread(block_.data(), 1, block_.size(), file_);
        if (failure_ == 0 && std::ferror(file_)) failure_ = errno != 0 ? errno : EIO;
        if (end_ == 0) error_ = failure_;
    }
    std::FILE* file_;
    std::vector<char> block_;
    std::size_t pos_ = 0, end_ = 0;
    int failure_ = 0;
    int error_ = 0;
};

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(int c) {
    return c == '\r' || c == '\n';
}
bool is_separator(int c) {
    return c == ',' || is_line_end(c);
}

void trim_right(std::string& s) {
    while (!s.empty() && is_blank(s.back())) s.pop_back();
}

template <class Source>
class Parser {
public:
    explicit Parser(Source& source) : src_(source) {}

    // The table, or what is wrong with it (without the file name).
    std::variant<Table, std::string> parse() {
        Table table;
        if (!from_cp932().valid()) return std::string("cannot be decoded: this system has no CP932 converter (iconv)");
        for (int i = 0; i < kEntries; ++i) {
            const std::string n = std::to_string(i + 1);
            const std::string gap =
                "entry " + n + ": more than " + std::to_string(kLongestGap / 1024) + " KiB of blanks and line ends in a row";
            const std::string long_name =
                "entry " + n + ": the name is longer than " + std::to_string(kLongestName >> 20) + " MiB";
            if (!skip_gap(true)) return gap;
            if (peek() == kEnd) {
                if (i == 0) return std::string("no entries");
                return "only " + std::to_string(i) + " of 15 entries";
            }

            std::string raw_name;
            if (peek() == '"') {
                next();
                src_.take_until("\"", kLongestName + 1, raw_name);
                if (raw_name.size() > kLongestName) return long_name;
                if (peek() == kEnd) return "entry " + n + ": the name has no closing double quote";
                next();
                if (!skip_gap(false)) return gap;
                if (peek() != kEnd && !is_separator(peek()))
                    return "entry " + n + ": text after the closing double quote of the name";
            } else {
                src_.take_until(",\r\n", kLongestName + 1, raw_name);
                if (raw_name.size() > kLongestName) return long_name;
                trim_right(raw_name);
            }
            if (peek() == kEnd) return "entry " + n + " has no value";
            take_separator();

            if (!skip_gap(false)) return gap;
            // A value field is read no further than a number can reach.
            std::string text;
            src_.take_until(",\r\n", files::kLongestNumber + 1, text);
            if (text.size() <= files::kLongestNumber) trim_right(text);
            if (text.empty()) return "entry " + n + " has no value";
            const files::NumberField number = files::read_number(text);
            if (!number.value) return "entry " + n + ": the value " + number.problem;
            // The 15th entry ends here: what follows it is not read.
            if (i + 1 < kEntries) take_separator();

            std::optional<std::string> name = from_cp932().convert(raw_name);
            if (!name) return "entry " + n + " has bytes that are not Shift-JIS (CP932)";
            table[static_cast<std::size_t>(i)] = Entry{std::move(*name), *number.value};
        }
        return table;
    }

private:
    int peek() const { return src_.peek(); }
    void next() { src_.next(); }

    // Skips blanks, and line ends too when `line_ends`; false when there are too many.
    bool skip_gap(bool line_ends) {
        for (std::size_t skipped = 0; is_blank(peek()) || (line_ends && is_line_end(peek())); next()) {
            if (++skipped > kLongestGap) return false;
        }
        return true;
    }

    // A comma, or one line end: CR LF, LF or CR.
    void take_separator() {
        if (peek() == ',' || peek() == '\n') {
            next();
        } else if (peek() == '\r') {
            next();
            if (peek() == '\n') next();
        }
    }

    Source& src_;
};

template <class Source>
ReadResult parse_from(Source& source, std::string_view file_name) {
    Parser<Source> parser(source);
    std::variant<Table, std::string> parsed = parser.parse();
    ReadResult result;
    if (source.error() != 0) {
        result.error = std::string(file_name) + ": cannot be read (" + std::strerror(source.error()) + ")";
    } else if (auto* table = std::get_if<Table>(&parsed)) {
        result.table = std::move(*table);
    } else {
        result.error = std::string(file_name) + ": " + std::get<std::string>(parsed);
    }
    return result;
}

}  // namespace

std::string storable_name(std::string_view utf8) {
    std::string out;
    store(utf8, nullptr, &out);
    return out;
}

std::string format_table(const Table& table) {
    std::string out;
    for (const Entry& entry : table) {
        out += '"';
        store(entry.name, &out, nullptr);
        out += "\",";
        out += std::to_string(entry.value);
        out += "\r\n";
    }
    return out;
}

ReadResult parse_table(std::string_view bytes, std::string_view file_name) {
    StringSource source(bytes);
    return parse_from(source, file_name);
}

ReadResult read_table(const fs::path& path) {
    const std::string name = path.string();
    ReadResult result;
    const files::OpenedFile opened = files::open_plain_file(path);
    if (opened.type != 0) {
        // A device or a pipe could feed the reader without end, or hold it waiting.
        result.error = name + ": " + files::refusal(opened.type);
        return result;
    }
    if (!opened.ok()) {
        if (opened.error == ENOENT && files::folder_missing(path))
            result.error = name + ": the folder " + files::folder_of(path).string() + " is missing";
        else if (opened.error == ENOENT)
            result.error = name + ": missing";
        else
            result.error = name + ": cannot be opened (" + std::strerror(opened.error) + ")";
        return result;
    }
    std::FILE* file = ::fdopen(opened.fd, "rb");
    if (file == nullptr) {
        result.error = name + ": cannot be opened (" + std::strerror(errno) + ")";
        ::close(opened.fd);
        return result;
    }
    FileSource source(file);
    result = parse_from(source, name);
    std::fclose(file);
    return result;
}

std::optional<std::string> write_table(const fs::path& path, const Table& table) {
    return files::replace_file(path, format_table(table));
}

bool beats(int level, int result, int value) {
    switch (level) {
        case kBeginner:
            return result < value;
        case kAdvanced:
        case kIntermediate:
            return result > value;
        default:
            return false;
    }
}

bool qualifies(const Table& table, int level, int result) {
    if (level < kBeginner || level > kIntermediate) return false;
    return beats(level, result, table[static_cast<std::size_t>(level * kEntriesPerLevel + kEntriesPerLevel - 1)].value);
}

}  // namespace scores
