/*
 * Turns runs, blocks and whole documents into compact ASCII text that tests compare and print on
 * failure. The overloads build on each other: a document is one line per block, a block describes
 * its inlines or table cells, and a run passes its text and link through Utf8. Expected strings in
 * the tests depend on this exact format, so a change here means changing them too.
 */
#include "tests/markdown/model_text.h"

#include <cstdio>

namespace wendle::test {

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (const char16_t ch : text) {
        if (ch == u'\n') {
            out += "\\n";
        } else if (ch >= 0x20 && ch < 0x7F) {
            out.push_back(static_cast<char>(ch));
        } else {
            // Backslash, 'u', four hex digits and the terminator take 7 bytes; a 16-bit unit never
            // needs more digits.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(ch));
            out += buffer;
        }
    }
    return out;
}

std::string Describe(const InlineRuns& runs) {
    std::string out;
    for (const InlineRun& run : runs) {
        if (!out.empty()) out.push_back(' ');
        out += '"' + Utf8(run.text) + '"';
        if (run.style != 0) {
            out.push_back(':');
            // The letters keep this fixed order whatever the order the styles were applied in, so
            // bold italic is BI. A link follows them, as in "c":B@u.
            if ((run.style & Bold) != 0) out.push_back('B');
            if ((run.style & Italic) != 0) out.push_back('I');
            if ((run.style & Strike) != 0) out.push_back('S');
            if ((run.style & Code) != 0) out.push_back('C');
        }
        if (!run.link.empty()) out += '@' + Utf8(run.link);
    }
    return out;
}

std::string Describe(const Block& block) {
    std::string out;
    if (block.quoteDepth != 0) {
        out += ">";
        out += std::to_string(block.quoteDepth);
        out += " ";
    }
    switch (block.kind) {
        case BlockKind::Paragraph:
            out += "P";
            break;
        case BlockKind::Heading:
            out += "H";
            out += std::to_string(block.level);
            break;
        case BlockKind::CodeBlock:
            out += "CODE";
            break;
        case BlockKind::ThematicBreak:
            // A break has no content to show, so it skips the braces added at the end but keeps
            // its quote prefix.
            return out + "HR";
        case BlockKind::ListItem:
            out += "LI d";
            out += std::to_string(block.listDepth);
            // Compared with -1 rather than 0, so that an item numbered 0 still shows as o0; the
            // same holds for an unchecked task, t0.
            if (block.ordinal != -1) {
                out += " o";
                out += std::to_string(block.ordinal);
            }
            if (block.task != -1) {
                out += " t";
                out += std::to_string(block.task);
            }
            break;
        case BlockKind::Table: {
            out += "TABLE ";
            for (const ColumnAlign align : block.columnAligns) {
                out.push_back(align == ColumnAlign::Left ? 'L' : align == ColumnAlign::Center ? 'C' : 'R');
            }
            for (const TableRow& row : block.rows) {
                out += " {";
                for (std::size_t i = 0; i < row.size(); ++i) {
                    if (i > 0) out.push_back('|');
                    out += Describe(row[i]);
                }
                out.push_back('}');
            }
            // A table's text lies in its cells, so it returns before the block's own inlines are
            // added. Two columns and two rows read like TABLE LR {"a"|"b"} {"1"|"2"}.
            return out;
        }
    }
    return out + " {" + Describe(block.inlines) + "}";
}

std::string Describe(const Document& document) {
    std::string out;
    for (const Block& block : document) {
        if (!out.empty()) out.push_back('\n');
        out += Describe(block);
    }
    return out;
}

}  // namespace wendle::test
