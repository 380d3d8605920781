// Between the library's two sources: the statement driver that reads a text
// as it finds the ends of its statements, so that no statement list is made.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_MHSTESTUTIL_DRIVER_H
#define KESTHARDWARETESTUTILS_MHSTESTUTIL_DRIVER_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>

namespace KestHardwareTestUtils {
namespace driver {

// Told of each statement, [start, end) in the text, before it is parsed.
class StatementWatcher {
public:
    virtual void OnStatement(std::size_t start, std::size_t end) = 0;

protected:
    ~StatementWatcher() = default;
};

// Parses `text` into `mhs` as ParseStringLines parses the statements that
// the split makes of it: every ';' ends a statement, and with `lines` every
// line break too (LF, CR LF as one, or a lone CR); what follows the last end
// is one more statement when there is any. Returns the shared error counter
// afterwards. The text is only read.
int ParseText(const char* text, std::size_t length, bool lines, Mhs* mhs, StatementWatcher* watcher);

} // namespace driver
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_MHSTESTUTIL_DRIVER_H
