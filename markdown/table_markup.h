// How much table markup a writer writes for one document.
//
// Every cell costs its writer about 160 bytes of markup whatever its text
// (four borders and a width in RTF, a cell, its properties and its own
// paragraph in Word, a border and its text's position in PDF), and every run
// in a cell about 80 more (a run and its properties in Word, a text object in
// PDF), while the Markdown may spend two bytes on a cell ("|x"). A wide, long
// table therefore makes an output about a hundred times its file: 16 MiB of a
// 40-column table wrote 1.5 GB of Rich Text and a 1.7 GB Word body, which
// neither the Reading view's control nor Word opens, and took gigabytes to
// write. A document's tables together may take MaxTableMarkupBytes as
// estimated here, the order of what the largest other shapes make at 16 MiB
// (one-letter paragraphs, about 300 MB of Rich Text); a table that would pass
// them is refused before any of it is written. 16 MiB of a three-column table
// of short cells (1.8 million cells, about 430 MB as estimated) still goes
// through.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

inline constexpr std::size_t TableCellMarkupBytes = 160;
inline constexpr std::size_t TableRunMarkupBytes = 80;
inline constexpr std::size_t MaxTableMarkupBytes = std::size_t{512} << 20;

class TableMarkupBudget {
public:
    explicit TableMarkupBudget(std::string_view message, std::size_t limit = MaxTableMarkupBytes)
        : message_(message), limit_(limit) {}

    // Counts the markup of a table (other blocks count nothing) and raises
    // message once the document's total passes limit.
    void Count(const Block& block) {
        if (block.kind != BlockKind::Table) return;
        const std::size_t columns = block.columnAligns.size();
        std::size_t runs = 0;
        for (const TableRow& row : block.rows) {
            for (std::size_t c = 0; c < columns && c < row.size(); ++c) runs += row[c].size();
        }
        const std::size_t bytes = block.rows.size() * columns * TableCellMarkupBytes + runs * TableRunMarkupBytes;
        if (bytes > limit_ - counted_) throw std::runtime_error(std::string(message_));
        counted_ += bytes;
    }

private:
    std::string_view message_;
    std::size_t limit_;
    std::size_t counted_ = 0;
};

}  // namespace wendle
