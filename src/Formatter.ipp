// FormatText: a text laid out anew, one statement a line, without a change
// to what it says. The statements are found as the driver finds them, and
// their keywords told by the toolset's Compare as the parser tells them;
// each piece the parser's splitters would take is written between single
// blanks, and everything the parser reads as part of a name, a value or a
// comment stays byte for byte.
//
// Two things of the layout reach the description and are kept for that
// reason: an empty statement after a comment, before the first component,
// makes the comment the file's own, and a comment on a statement's line
// belongs to that statement's component, one on a line of its own to the
// next component's.
#include "Parser.h"
#include "Printer.h"

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <string>

namespace KestHardwareTestUtils {
// Named, so that its helpers meet no other file's in the unit it is
// compiled in.
namespace formatter {
namespace {

using KestBase::BaseParser;

// The blanks the splitters trim around a word; the statement itself is
// trimmed of blanks and tabs only, and a double quote reads as a blank.
bool IsSpace(char ch)
{
    for (const char* space = BaseParser::SPACESET; *space != '\0'; ++space)
        if (ch == *space) return true;
    return false;
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Whether nothing but blanks, tabs and double quotes stands in `text`.
bool ReadsEmpty(const std::string& text, bool spaces)
{
    for (char ch : text)
        if (ch != '"' && !IsBlank(ch) && !(spaces && IsSpace(ch))) return false;
    return true;
}

bool StartsWith(const std::string& text, const Port_RangeXL& range, const char* keyword)
{
    return StringBase(text.c_str()).Compare(range, StringBase(keyword), 1) == 0;
}

// The keywords of the entries at either level, in the order the parser's
// rows try them; their prefixes never overlap, so the level plays no part.
struct EntryKeyword {
    const Port_RangeXL& range;
    const char* keyword;
};

// The word in front of `rest` up to `separator`, as the splitters take it:
// trimmed, and the separator dropped. `found` says whether there was one.
std::string TakeWord(std::string& rest, char separator, bool& found)
{
    const std::size_t at = rest.find(separator);
    found = at != std::string::npos;
    const std::string word = Trimmed(rest.substr(0, at));
    rest = found ? rest.substr(at + 1) : std::string();
    return word;
}

// "name = value", "name =" or "name", as the text had its `=` or not.
void AppendPair(std::string& out, std::string& rest, bool& comma)
{
    bool equals = false;
    out += TakeWord(rest, '=', equals);
    if (!equals) return;
    out += " =";
    const std::string value = TakeWord(rest, ',', comma);
    if (!value.empty()) out += ' ' + value;
}

// A keyword statement whose keyword stands apart: the name and value, then
// the pairs while anything is left, as the parser reads them; a trailing
// `,` stays.
std::string EntryStatement(const std::string& part, std::size_t keyword_length)
{
    std::string out = part.substr(0, keyword_length) + ' ';
    std::string rest = part.substr(keyword_length);
    bool comma = false;
    AppendPair(out, rest, comma);
    while (comma) {
        out += ',';
        if (rest.empty()) break;
        out += ' ';
        comma = false;
        AppendPair(out, rest, comma);
    }
    return out;
}

// The statement before its comment, laid out; `in_block` follows BEGIN and
// END as the parser's block flag does, and `block_line` says the statement
// is one of them, which stands outside the block.
std::string LaidOut(const std::string& part, bool& in_block, bool& block_line)
{
    static const EntryKeyword keywords[] = {{KestBase::RANGE9, "PARAMETER"},
                                            {KestBase::RANGE4, "PORT"},
                                            {KestBase::RANGE13, "BUS_INTERFACE"},
                                            {KestBase::RANGE12, "IO_INTERFACE"}};
    // A quote in front reads as a blank: the keyword is told as the parser
    // tells it, and the statement is left as written.
    if (part[0] == '"') {
        std::string prepared = part;
        for (char& ch : prepared)
            if (ch == '"') ch = ' ';
        LaidOut(Trimmed(prepared), in_block, block_line);
        return part;
    }
    if (StartsWith(part, KestBase::RANGE5, "BEGIN")) {
        in_block = block_line = true;
        // The sixth character goes with the keyword, whatever it is: only a
        // blank there may become one blank.
        if (part.size() > 6 && IsSpace(part[5])) return part.substr(0, 5) + ' ' + Trimmed(part.substr(6));
        return part;
    }
    if (StartsWith(part, KestBase::RANGE3, "END")) {
        in_block = false;
        block_line = true;
        return part;
    }
    for (const EntryKeyword& row : keywords) {
        const std::size_t length = row.range.GetLength();
        if (!StartsWith(part, row.range, row.keyword)) continue;
        if (part.size() > length && IsSpace(part[length])) return EntryStatement(part, length);
        return part;
    }
    return part;
}

// One statement as the driver found it, and where it stood.
struct Found {
    std::string text;
    std::size_t column; // of its first character in its line
    bool at_line_start; // nothing before it on its line
    bool ends_line;     // a line break or the end of the text ends it
};

class Layout {
public:
    Layout(bool lines, const char* line_end) : m_lines(lines), m_line_end(line_end) {}

    void Take(const Found& statement);
    std::string Finish();

private:
    void Write(const std::string& line);
    void Comment(const std::string& comment);

    const bool m_lines;
    const char* const m_line_end;
    std::string m_out;
    bool m_in_block = false;
    bool m_wrote = false;
    bool m_component_seen = false;
    bool m_comment_pending = false;
    bool m_run_empty = false;      // an empty statement since the last line written
    bool m_run_blank_line = false; // a blank line among them
};

// A run of empty statements is one blank line where a blank line stood
// between two statements, or where an empty statement makes a pending
// comment the file's own; else nothing.
void Layout::Write(const std::string& line)
{
    const char* const separator = m_lines ? m_line_end : "; ";
    const bool makes_file_comment = m_run_empty && m_comment_pending && !m_component_seen;
    if (makes_file_comment || (m_wrote && m_run_blank_line)) m_out += separator;
    if (makes_file_comment) m_comment_pending = false;
    if (m_wrote) m_out += separator;
    m_out += line;
    m_wrote = true;
    m_run_empty = m_run_blank_line = false;
}

// Where the parser finds a statement empty (blanks and tabs alone) it counts
// an empty line; a statement of quotes and blanks is empty only once its
// quotes read as blanks, and counts none.
void Layout::Take(const Found& statement)
{
    std::string raw = statement.text;
    while (!raw.empty() && IsBlank(raw.back())) raw.pop_back();
    std::size_t lead = 0;
    while (lead < raw.size() && IsBlank(raw[lead])) ++lead;
    if (lead == raw.size()) {
        m_run_empty = true;
        m_run_blank_line = m_run_blank_line || (statement.at_line_start && statement.ends_line);
        return;
    }
    const std::size_t hash = raw.find('#');
    const std::string part = Trimmed(raw.substr(0, hash));
    const std::string comment = hash == std::string::npos ? std::string() : raw.substr(hash);
    const char* const indent = m_lines ? internal::kBlockIndent : "";
    if (ReadsEmpty(part, true)) {
        if (comment.empty()) return;
        Write((m_in_block ? indent : "") + comment);
        if (!m_component_seen) m_comment_pending = true;
        return;
    }
    bool block_line = false;
    std::string line = LaidOut(part, m_in_block, block_line);
    if (m_in_block && !block_line) line = indent + line;
    if (!comment.empty()) {
        // The comment keeps its column where the statement leaves room.
        const std::size_t column = statement.column + hash;
        const std::size_t gap = m_lines && column > line.size() ? column - line.size() : 1;
        line += std::string(gap, ' ') + comment;
    }
    Write(line);
    m_component_seen = true;
}

std::string Layout::Finish()
{
    if (m_run_empty && m_comment_pending && !m_component_seen) m_out += m_lines ? m_line_end : "; ";
    if (m_wrote && m_lines) m_out += m_line_end;
    return m_out;
}

} // namespace
} // namespace formatter

using formatter::Found;
using formatter::Layout;

StringBase MhsInclusion::FormatText(StringBase text, MhsTextForm form)
{
    const bool lines = form == MhsTextForm::Lines;
    const char* const begin = text.GetString();
    const char* const end = begin + text.GetLength();
    const char* const first_break = std::char_traits<char>::find(begin, text.GetLength(), '\n');
    const bool crlf = first_break != nullptr && first_break != begin && first_break[-1] == '\r';
    Layout layout(lines, crlf ? "\r\n" : "\n");
    const char* line_start = begin;
    bool at_line_start = true;
    for (const char* p = begin; p != end;) {
        std::size_t width = 0;
        const char* const stop = driver::StatementEnd(p, end, lines, width);
        const bool line_break = lines && width != 0 && *stop != ';';
        // Blanks before a statement are not its own: its column is that
        // of its first character, as the reports give it.
        layout.Take(Found{std::string(p, stop), static_cast<std::size_t>(p - line_start), at_line_start,
                          line_break || stop == end});
        p = stop + width;
        at_line_start = line_break;
        if (line_break) line_start = p;
    }
    const std::string out = layout.Finish();
    return StringBase(out.c_str(), out.size());
}

} // namespace KestHardwareTestUtils
