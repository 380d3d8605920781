// Painting differences. A statement is compared piece by piece: its
// "KEYWORD name = value" and each ", sub = v" after it; the value of the
// first piece, or a sub-property the other side lacks, is what is marked.
#include "DiffColour.h"

#include "Colour.h"

#include <vector>

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;

// Splits at each ", " and drops the separators, so joining the pieces with ", " gives the
// statement back. The result is never empty: a statement without ", ", even an empty one, is its
// own single piece, which lets Marked read others[0] unchecked.
std::vector<std::string> Pieces(const std::string& statement)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = statement.find(", ", start)) != std::string::npos; start = at + 2)
        pieces.push_back(statement.substr(start, at - start));
    pieces.push_back(statement.substr(start));
    return pieces;
}

// `mine` painted `plain`, with what `other` does not share painted `marked`.
std::string Marked(const std::string& mine, const std::string& other, const char* plain, const char* marked)
{
    const std::vector<std::string> pieces = Pieces(mine), others = Pieces(other);
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The separator takes the plain colour even before a marked piece. Painted or not, the
        // text of `mine` comes out whole and in order.
        if (i != 0) out += OnOut(plain, ", ");
        const std::string& piece = pieces[i];
        if (i == 0) {
            // The head: its name stays plain, its value is marked when the
            // other's differs.
            const std::size_t equals = piece.find(" =");
            const std::size_t other_equals = others[0].find(" =");
            const std::string head = piece.substr(0, equals);
            // The npos tests come first because substr throws on a start past the end of the
            // string.
            const bool same_value = equals != std::string::npos && other_equals != std::string::npos &&
                                    piece.substr(equals) == others[0].substr(other_equals);
            // Without " =", or with another head, there is no value to single out, so the piece is
            // marked whole unless both are equal. "A x = 1" against "A x = 2" goes to the other
            // branch: "A x" plain, " = 1" marked. Against a bare "A x" it does so too, as the head
            // there is the whole piece.
            if (equals == std::string::npos || head != others[0].substr(0, other_equals)) {
                out += OnOut(piece == others[0] ? plain : marked, piece);
            } else {
                out += OnOut(plain, head);
                out += OnOut(same_value ? plain : marked, piece.substr(equals));
            }
            continue;
        }
        bool shared = false;
        // Position does not count: a sub-property that merely moved stays plain. The search starts
        // at 1 to leave out the other's head.
        for (std::size_t j = 1; j < others.size(); ++j) shared = shared || others[j] == piece;
        out += OnOut(shared ? plain : marked, piece);
    }
    return out;
}

// Null when the list holds no such change; both statements must match exactly. The pointer is into
// `list`.
const MhsDifference* ChangeOf(const MhsDifferenceList& list, const std::string& first,
                              const std::string& second)
{
    for (const MhsDifference& d : list.differences)
        if (d.what == MhsDifference::CHANGED && Text(d.first) == first && Text(d.second) == second) return &d;
    return nullptr;
}

// A line of the explanation: its indentation and sign, then its statement.
bool SignedLine(const std::string& line, char sign, std::size_t& indent, std::string& statement)
{
    indent = line.find_first_not_of(' ');
    // An empty or blank line has no indent to compare from, and compare would throw on npos.
    // `indent` is written even when the answer is false, `statement` only when it is true.
    if (indent == std::string::npos || line.compare(indent, 2, std::string(1, sign) + " ") != 0) return false;
    statement = line.substr(indent + 2);
    return true;
}

// Text that ends in a newline yields a last empty line, so callers that put '\n' between lines
// restore the text exactly.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::string PaintedDifferences(const std::string& why, const MhsDifferenceList& differences)
{
    const std::vector<std::string> lines = LinesOf(why);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) out += '\n';
        std::size_t indent = 0, next_indent = 0;
        std::string first, second;
        const std::string& line = lines[i];
        // Two adjacent lines are a pair only if the list confirms the change; a removal that just
        // happens to precede an addition falls through, and each is painted whole.
        if (SignedLine(line, '-', indent, first) && i + 1 < lines.size() &&
            SignedLine(lines[i + 1], '+', next_indent, second) && ChangeOf(differences, first, second)) {
            // The newline inside the pair is added here, since the loop adds one only at the start
            // of a round.
            out += line.substr(0, indent) + OnOut(sgr::kDelete, "- ") +
                   Marked(first, second, sgr::kDelete, sgr::kDeleteMarked) + '\n';
            out += lines[i + 1].substr(0, next_indent) + OnOut(sgr::kInsert, "+ ") +
                   Marked(second, first, sgr::kInsert, sgr::kInsertMarked);
            // The "+" line is already written; without this step it would appear twice.
            ++i;
        } else if (SignedLine(line, '-', indent, first)) {
            out += line.substr(0, indent) + OnOut(sgr::kDelete, line.substr(indent));
        } else if (SignedLine(line, '+', indent, second)) {
            out += line.substr(0, indent) + OnOut(sgr::kInsert, line.substr(indent));
        } else {
            out += line;
        }
    }
    return out;
}

// Any sign but '-' takes the insertion colour. No newline is added.
std::string PaintedSide(char sign, const std::string& rest)
{
    return OnOut(sign == '-' ? sgr::kDelete : sgr::kInsert, std::string(1, sign) + " " + rest);
}

std::string PaintedUnifiedDiff(const std::string& diff)
{
    const std::vector<std::string> lines = LinesOf(diff);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (i != 0) out += '\n';
        const char* code = nullptr;
        // File lines are tested before single signs, or "--- " and "+++ " would be taken for
        // removed and added lines.
        if (line.compare(0, 4, "--- ") == 0 || line.compare(0, 4, "+++ ") == 0)
            code = sgr::kFileName;
        else if (line.compare(0, 2, "@@") == 0)
            code = sgr::kHunk;
        else if (!line.empty() && line[0] == '-')
            code = sgr::kDelete;
        else if (!line.empty() && line[0] == '+')
            code = sgr::kInsert;
        // Context lines have no code and pass unpainted; a null code must not reach OnOut, which
        // builds a string from it when colouring.
        out += code != nullptr ? OnOut(code, line) : line;
    }
    return out;
}

} // namespace KestMhs
