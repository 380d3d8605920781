// The rest of the library in one unit: population and its record, the
// comparison walks (inclusion, absence, equality) with their options and
// explanations, the printer, the formatter, the copy, and what the exported
// class declares. Why the library is two units: see ParserUnit.cpp.
#include "Absence.ipp"
#include "CheckRules.ipp"
#include "Copy.ipp"
#include "DifferenceWords.ipp"
#include "Equality.ipp"
#include "Explanation.ipp"
#include "Findings.ipp"
#include "Formatter.ipp"
#include "FrozenInterface.ipp"
#include "IgnoreRules.ipp"
#include "Inclusion.ipp"
#include "NearestName.ipp"
#include "PlaceLog.ipp"
#include "Population.ipp"
#include "Printer.ipp"
#include "ValueMatch.ipp"
