// The stand-in's ledger: every object it makes and every last release, with
// the number of its objects still alive after each, appended as lines to the
// file the settings name, so that a test can read what the program left:
//   "engine + PdfPage live=3", "engine - PdfPage live=2",
//   "engine note render page=0 816x1056", "engine FAULT Release after the last: PdfPage".
#pragma once

#include <string_view>

namespace wendle::stand_in {

// "engine" or "shcore": which of the two stand-in modules writes.
extern const char* const LedgerModule;

void LedgerBorn(std::string_view kind) noexcept;
void LedgerDied(std::string_view kind) noexcept;
void LedgerNote(std::string_view text) noexcept;
void LedgerFault(std::string_view text) noexcept;

}  // namespace wendle::stand_in
