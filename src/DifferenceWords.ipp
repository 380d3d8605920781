// The differences of an equality in words: each as data with the statements
// of its sides, and the summary of the places with each place's differences.
#include "Equality.h"

#include "ModelKinds.h"
#include "Printer.h"

namespace KestHardwareTestUtils {
namespace internal {

namespace {

MhsDifference DifferenceAt(MhsDifference::What what, const DifferencePlace& place)
{
    MhsDifference out;
    out.what = what;
    out.system_level = place.place.where == Place::AT_SYSTEM_LEVEL;
    out.instance = place.instance;
    return out;
}

} // namespace

MhsDifference DescribeEntryDifference(MhsDifference::What what, KestHardware::NodeKinds::NodeType kind,
                                      const Property* first, const Property* second,
                                      const DifferencePlace& place)
{
    MhsDifference out = DifferenceAt(what, place);
    const char* keyword = KindKeyword(kind);
    out.keyword = keyword;
    out.name = (first != nullptr ? first : second)->GetName();
    if (first != nullptr) AppendEntry(out.first, keyword, first);
    if (second != nullptr) AppendEntry(out.second, keyword, second);
    out.first_source = first;
    out.second_source = second;
    return out;
}

MhsDifference DescribeInstanceDifference(MhsDifference::What what, const MhsInst* first,
                                         const MhsInst* second, const DifferencePlace& place)
{
    MhsDifference out = DifferenceAt(what, place);
    out.keyword = "BEGIN";
    out.name = place.instance;
    if (first != nullptr) out.first = BeginStatement(first);
    if (second != nullptr) out.second = BeginStatement(second);
    out.first_source = first;
    out.second_source = second;
    return out;
}

namespace {

const std::size_t kNoHeading = static_cast<std::size_t>(-1);

// "the second's dbg is ignored (BEGIN kest_debug)": the side that lacks
// the instance kept.
void AppendIgnoredNamesake(StringBase& out, const MhsDifference& d)
{
    out += d.first.IsEmpty() ? "\n      the first's " : "\n      the second's ";
    out += d.name.IsEmpty() ? StringBase("namesake") : d.name;
    out += " is ignored (";
    out += d.ignored;
    out += ')';
}

} // namespace

StringBase DescribeDifferences(const DifferenceLog& log)
{
    StringBase out("differs in ");
    out += Number(log.total);
    out += log.total == 1 ? " entry: " : " entries: ";
    AppendPlaceSummary(out, log.groups);
    std::size_t heading = kNoHeading;
    for (std::size_t k = 0; k < log.findings.size(); ++k) {
        if (log.group_of[k] != heading) {
            heading = log.group_of[k];
            out += "\n  ";
            AppendPlaceHeading(out, log.groups[heading].place);
        }
        const MhsDifference& d = log.findings[k];
        const bool ignored = d.what == MhsDifference::IGNORED_INSTANCE;
        if (ignored ? !d.first.IsEmpty() : d.what != MhsDifference::ONLY_IN_SECOND) {
            out += "\n    - ";
            out += d.first;
        }
        if (ignored ? !d.second.IsEmpty() : d.what != MhsDifference::ONLY_IN_FIRST) {
            out += "\n    + ";
            out += d.second;
        }
        if (ignored) AppendIgnoredNamesake(out, d);
    }
    if (log.total > log.findings.size()) {
        out += "\n  and ";
        out += Number(log.total - log.findings.size());
        out += " more";
    }
    return out;
}

} // namespace internal
} // namespace KestHardwareTestUtils
