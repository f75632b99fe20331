// How many table cells a writer writes for one document.
//
// Every cell costs its writer about two hundred bytes of markup whatever its
// text (four borders and a width in RTF, a cell, its properties and its own
// paragraph in Word, borders and a fill in PDF), while the Markdown may spend
// two bytes on it ("|x"). A wide, long table therefore makes an output about
// a hundred times its file: 16 MiB of a 40-column table wrote 1.5 GB of Rich
// Text and a 1.7 GB Word body, which neither the Reading view's control nor
// Word opens, and took gigabytes to write. A document's tables together may
// have MaxTableCells cells, some 400 MB of markup, the order of what the
// largest other shapes make at 16 MiB (one-letter paragraphs, about 300 MB of
// Rich Text); a table that would pass them is refused before any of it is
// written.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

inline constexpr std::size_t MaxTableCells = std::size_t{1} << 21;

class TableCellBudget {
public:
    explicit TableCellBudget(std::string_view message, std::size_t limit = MaxTableCells)
        : message_(message), limit_(limit) {}

    // Counts the cells of a table (rows times columns; other blocks count
    // nothing) and raises message once the document's total passes limit.
    void Count(const Block& block) {
        if (block.kind != BlockKind::Table) return;
        const std::size_t cells = block.rows.size() * block.columnAligns.size();
        if (cells > limit_ - cells_) throw std::runtime_error(std::string(message_));
        cells_ += cells;
    }

private:
    std::string_view message_;
    std::size_t limit_;
    std::size_t cells_ = 0;
};

}  // namespace wendle
