// The command ids every user action in the main window arrives as: menu
// items, accelerators, the two header buttons and the Export popup. Each names
// a row of the command table (command_table.cpp), which says what it does.
#pragma once

#include <cstdint>

namespace wendle::command {

// Each id needs a number of its own: ExecuteCommand uses them as case labels, where a duplicate
// does not compile.
inline constexpr std::uint16_t New = 101;
inline constexpr std::uint16_t Open = 102;
inline constexpr std::uint16_t Save = 103;
inline constexpr std::uint16_t SaveAs = 104;
inline constexpr std::uint16_t ExportWord = 105;
inline constexpr std::uint16_t ExportPdf = 106;
inline constexpr std::uint16_t Exit = 107;
inline constexpr std::uint16_t Undo = 108;
inline constexpr std::uint16_t Redo = 109;
inline constexpr std::uint16_t Cut = 110;
inline constexpr std::uint16_t Copy = 111;
inline constexpr std::uint16_t Paste = 112;
inline constexpr std::uint16_t SelectAll = 113;
inline constexpr std::uint16_t Find = 114;
inline constexpr std::uint16_t FindNext = 115;
inline constexpr std::uint16_t ReadingView = 116;
inline constexpr std::uint16_t EditMarkdown = 117;
inline constexpr std::uint16_t SwitchView = 118;
inline constexpr std::uint16_t ZoomIn = 119;
inline constexpr std::uint16_t ZoomOut = 120;
inline constexpr std::uint16_t ActualSize = 121;
// From here to BlockQuote, 122 to 134, the ids are handled in RunFormatCommand; ExecuteCommand
// passes them on by its default case.
inline constexpr std::uint16_t Heading1 = 122;
inline constexpr std::uint16_t Heading2 = 123;
inline constexpr std::uint16_t Heading3 = 124;
inline constexpr std::uint16_t Bold = 125;
inline constexpr std::uint16_t Italic = 126;
inline constexpr std::uint16_t Strikethrough = 127;
inline constexpr std::uint16_t InlineCode = 128;
inline constexpr std::uint16_t CodeBlock = 129;
inline constexpr std::uint16_t Link = 130;
inline constexpr std::uint16_t BulletedList = 131;
inline constexpr std::uint16_t NumberedList = 132;
inline constexpr std::uint16_t TaskList = 133;
inline constexpr std::uint16_t BlockQuote = 134;
inline constexpr std::uint16_t About = 135;
// Must equal OpenButtonId in chrome_geometry.h, and ExportButton below must equal ExportButtonId:
// a click brings the control's id in the low word of wParam, and it is executed as a command
// without translation.
inline constexpr std::uint16_t OpenButton = 136;    // the "Open" header button
inline constexpr std::uint16_t ExportButton = 137;  // the "Export" header button: the export popup
inline constexpr std::uint16_t CycleFocus = 138;    // F6
inline constexpr std::uint16_t UserGuide = 139;

}  // namespace wendle::command
