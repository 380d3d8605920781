// The statement driver: reads a text as it finds the ends of its statements,
// so that no statement list is made, or walks statements already apart; one
// population at a time, under a lock that the driver takes itself. Internal:
// neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_PARSER_H
#define KESTHARDWARETESTUTILS_PARSER_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {
namespace driver {

// Told of a parse as it runs, under the population lock, and of what the
// parser notices beside its reports.
class StatementWatcher {
public:
    // Once, before the first statement: from here on the process-wide
    // counters move for this parse alone.
    virtual void OnStart() = 0;
    // Each statement, [start, end) in the text, before it is parsed.
    virtual void OnStatement(std::size_t start, std::size_t end) = 0;

    // The statement in hand reads legally but is almost always a mistake.
    // Not a report: nothing is counted.
    virtual void OnWarning(const StringBase& /*message*/, const StringBase& /*hint*/) {}
    // The report `message` with one sentence of help, `hint`, made through
    // BaseParser::PARSEERR within this call, once, as the parser would make
    // it without a watcher.
    virtual void OnReport(const char* message, const StringBase& hint);
    // The same for a report about the block opened last, whose BEGIN is
    // where to look.
    virtual void OnBlockReport(const char* message);
    // The statement in hand opens a block.
    virtual void OnBlockOpened() {}
    // The statement in hand is an END, whether or not a block was open.
    virtual void OnBlockClosed() {}
    // The statement in hand starts with `word`, an unknown keyword close to
    // BEGIN: it opened no block, and the reports that follow may come of it.
    virtual void OnFalseBegin(const StringBase& /*word*/) {}

protected:
    ~StatementWatcher() = default;
};

// The end of the statement that starts at `p`: every ';' ends a statement,
// and with `lines` every line break too (LF, CR LF as one, or a lone CR).
// `width` is how many characters end it there: two for CR LF, none at the
// end of the text.
const char* StatementEnd(const char* p, const char* end, bool lines, std::size_t& width);

// Parses `text` into `mhs`, one statement at a time, as StatementEnd finds
// them; what follows the last end is one more statement when there is any.
// Returns the shared error counter afterwards. The text is only read.
// Throws std::logic_error, before anything is parsed, when this thread is
// populating already (from a listener of the services, say).
int ParseText(const char* text, std::size_t length, bool lines, Mhs* mhs, StatementWatcher* watcher);

// Parses statements that are already apart, in order, as ParseText does.
int ParseStatements(const std::vector<StringBase>& statements, Mhs* mhs);

} // namespace driver
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_PARSER_H
