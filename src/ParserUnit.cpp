// The parser's unit: the statement driver, the statement parsers of both
// levels and the notes they tell a watcher, compiled as one.
//
// The library is exactly two units, this one and LibraryUnit.cpp. Every
// unit that includes the portability library's declarations constructs one
// set of their initialisation objects (file, path list, instance table,
// factory, message manager) when the library loads and destroys it when it
// unloads, so the library makes two sets whatever the number of its files.
// The parts are named .ipp so that no build glob and no IDE compiles one of
// them as a unit of its own. A new part goes into one of the two units, here
// or there; configuring fails for a source of src/ that neither includes.
#include "ParseNotes.ipp"
#include "Parser.ipp"
#include "StatementParsers.ipp"
