// Compact text forms of runs and blocks, so that table-driven tests state the
// whole expected model in one readable string.
//
// A run is its text in quotes, then ":" and its style letters (B bold,
// I italic, S strike, C code) when it has a style, then "@" and its link
// when it has one: "foo":BI@u. Runs are separated by spaces. Text outside
// printable ASCII is written \uXXXX; a line feed is \n.
//
// A block is its kind (P, H1..H6, CODE, HR, LI, TABLE) with, for list items,
// "d" depth, "o" ordinal when not -1 and "t" task when not -1, and ">N"
// first when quoted: >1 LI d0 o3 {"a"}. Tables list their alignments (L, C,
// R) and rows, a short row with only its cells: TABLE LC {"a"|"b"} {"1"}.
#pragma once

#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle::test {

std::string Utf8(std::u16string_view text);
std::string Describe(const InlineRuns& runs);
std::string Describe(const Block& block);
// Blocks one per line.
std::string Describe(const Document& document);

}  // namespace wendle::test
