/*
 * Turns Markdown text into a Document by plain rescanning, with no index kept between searches.
 * ParseMarkdown first cuts the text into lines and strips their quote markers, then makes two
 * passes over them. The first gathers link definitions and flags their lines; it must finish
 * before the second, because a link may use a label defined further down. The second builds
 * blocks, passing text that is not code through ParseInlines, which calls itself for emphasis and
 * link text. The line views point into one normalized string, which has to outlive both passes.
 */
#include "tests/fuzz/support/reference_markdown.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "markdown/block_rules.h"
#include "markdown/char_classes.h"
#include "markdown/link_targets.h"
#include "text/line_endings.h"

namespace wendle::reference {
namespace {

constexpr std::u16string_view kPunctuation = u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
constexpr std::size_t npos = std::u16string_view::npos;

bool Punct(char16_t ch) { return kPunctuation.find(ch) != npos; }
bool SpaceTab(char16_t ch) { return ch == u' ' || ch == u'\t'; }

// Nothing but complete HTML comments, "<!--" to "-->" (or "<!-->", "<!--->"),
// with spaces, tabs and line feeds between.
bool OnlyComments(std::u16string_view text) {
    // The loop body runs before the size test, so empty text gives false: at least one comment is
    // required.
    std::size_t p = 0;
    do {
        if (text.substr(p, 4) != u"<!--") return false;
        std::size_t end = npos;
        // The two short forms come first because their closing dashes overlap the opener. For
        // "<!-->" a search from p + 4 starts at the ">" and could only find the end of some later
        // comment.
        if (text.substr(p + 4, 1) == u">") {
            end = p + 5;
        } else if (text.substr(p + 4, 2) == u"->") {
            end = p + 6;
        } else if (const std::size_t close = text.find(u"-->", p + 4); close != npos) {
            end = close + 3;
        }
        if (end == npos) return false;
        p = end;
        while (p < text.size() && (text[p] == u' ' || text[p] == u'\t' || text[p] == u'\n')) ++p;
    } while (p < text.size());
    return true;
}

// Strips spaces and tabs but not line feeds. The result is a view into the caller's storage.
std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && SpaceTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && SpaceTab(text.back())) text.remove_suffix(1);
    return text;
}

// Tells whether the character at position is unescaped. Two backslashes before a star escape each
// other and leave the star active; one or three escape it. The count may run back past the point
// where the caller began scanning.
bool EvenBackslashesBefore(std::u16string_view text, std::size_t position) {
    std::size_t count = 0;
    while (position > 0 && text[position - 1] == u'\\') {
        --position;
        ++count;
    }
    return count % 2 == 0;
}

std::size_t RunLength(std::u16string_view text, std::size_t p, char16_t ch) {
    std::size_t n = 0;
    while (p + n < text.size() && text[p + n] == ch) ++n;
    return n;
}

// First later backtick run of exactly n, scanning from `from`.
std::size_t LaterRun(std::u16string_view text, std::size_t from, std::size_t n) {
    // Runs are measured and skipped whole, so a search for one backtick in "``a`" gives 3, not 0.
    // For that to hold, from must not lie inside a run; callers pass the position just after one.
    // Backslashes have no effect here.
    std::size_t i = from;
    while (i < text.size()) {
        if (text[i] != u'`') {
            ++i;
            continue;
        }
        const std::size_t m = RunLength(text, i, u'`');
        if (m == n) return i;
        i += m;
    }
    return npos;
}

std::size_t FindEmphasisCloser(std::u16string_view text, std::size_t start, std::size_t n,
                               char16_t c) {
    // Returns where the closing marks begin, or npos. The caller takes the text from start up to
    // that point and then skips n marks.
    std::size_t i = start;
    while (i < text.size()) {
        const char16_t ch = text[i];
        // Marks inside a code span must not close emphasis, so the span is jumped over: in "*a `*`
        // b*" the last star closes. When no equal run follows, just these backticks are skipped
        // and the scan goes on behind them.
        if (ch == u'`' && EvenBackslashesBefore(text, i)) {
            const std::size_t k = RunLength(text, i, u'`');
            const std::size_t later = LaterRun(text, i + k, k);
            i = later != npos ? later + k : i + k;
            if (i >= text.size()) return npos;
            continue;
        }
        if (ch == c && EvenBackslashesBefore(text, i)) {
            const std::size_t m = RunLength(text, i, c);
            // A closer needs content before it and no whitespace directly in front. An underscore
            // also must not be followed by a letter or digit, so "_a_b_" closes at its last
            // underscore and not in the middle of the word.
            const bool candidate =
                i != start && !IsWhitespace(text[i - 1]) &&
                (c != u'_' || i + m >= text.size() || !IsAlphanumeric(text[i + m]));
            if (candidate) {
                if (m == n && n < 3) return i;
                if (m == 3) {
                    if (n == 3) return i;
                    // A run of three can end an inner and an outer emphasis together. In "**a
                    // *b***" n is 2 and a single star occurs in the content, so the result is i +
                    // 1: the first star stays inside to close "*b" and the other two close the
                    // outer pair. With no such mark inside, the first n marks close.
                    const std::u16string needle(3 - n, c);
                    const bool present = text.substr(start, i - start).find(needle) != npos;
                    return present ? i + 3 - n : i;
                }
            }
            // A run that cannot close is passed whole, so part of a "**" is never taken as the
            // closer of a single "*".
            i += m;
            continue;
        }
        ++i;
    }
    return npos;
}

// Accepts a title in double quotes, single quotes or parentheses. The size check keeps one lone
// quote from serving as both ends, and an escaped last mark does not close. Just the two ends are
// examined, so further quotes in between are allowed.
bool ValidTitle(std::u16string_view title) {
    title = Trim(title);
    if (title.size() < 2) return false;
    const char16_t open = title.front();
    if (open != u'"' && open != u'\'' && open != u'(') return false;
    const char16_t close = open == u'(' ? u')' : open;
    return title.back() == close && EvenBackslashesBefore(title, title.size() - 1);
}

}  // namespace

// Appends to runs and never clears it, so nested calls add their pieces in reading order. A
// non-empty link means the text already lies inside a link. At depth 16 the remaining text goes in
// with its marks unread, which bounds the recursion.
void ParseInlines(InlineRuns& runs, std::u16string_view text, const References& references,
                  std::uint32_t style, std::u16string_view link, int depth) {
    if (depth >= 16) {
        AppendRun(runs, text, style, link);
        return;
    }
    std::size_t p = 0;
    // Gives up on one character and moves on by one, so whatever follows is still tried as markup:
    // in "[a *b*" the bracket becomes text and the emphasis is still found.
    const auto literal = [&] {
        AppendRun(runs, text.substr(p, 1), style, link);
        ++p;
    };
    while (p < text.size()) {
        const char16_t ch = text[p];
        if (ch == u'\\') {
            // The escaped character is appended and skipped together with its backslash, so it
            // cannot open anything. Before other characters the backslash itself is kept as text.
            if (p + 1 < text.size() && text[p + 1] != 0 && Punct(text[p + 1])) {
                AppendRun(runs, text.substr(p + 1, 1), style, link);
                p += 2;
            } else {
                literal();
            }
            continue;
        }
        if (ch == u'`') {
            const std::size_t n = RunLength(text, p, u'`');
            // A run that reaches the end of the text can have no closer. Without one, the whole
            // run becomes text, so its tail is not tried again as a shorter opener.
            const std::size_t close = p + n >= text.size() ? npos : LaterRun(text, p + n, n);
            if (close == npos) {
                for (std::size_t i = 0; i < n; ++i) AppendRun(runs, text.substr(p + i, 1), style, link);
                p += n;
                continue;
            }
            std::u16string content(text.substr(p + n, close - p - n));
            for (char16_t& unit : content) {
                if (unit == u'\n') unit = u' ';
            }
            // One space is taken from each side so that code can begin or end with a backtick: "``
            // ` ``" yields a single backtick. Content made up of spaces alone is kept as it is.
            // Line feeds have already become spaces and count here too.
            if (content.size() > 1 && content.front() == u' ' && content.back() == u' ' &&
                content.find_first_not_of(u' ') != npos) {
                content = content.substr(1, content.size() - 2);
            }
            AppendRun(runs, content, style | Code, link);
            p = close + n;
            continue;
        }
        if (ch == u'*' || ch == u'_' || ch == u'~') {
            const std::size_t n = RunLength(text, p, ch);
            const std::size_t q = p + n;
            // Opening marks must touch the text after them. An underscore after a letter or digit
            // does not open, which keeps snake_case intact, and strikethrough takes exactly two
            // tildes. Runs longer than three are plain text.
            const bool canOpen = q < text.size() && !IsWhitespace(text[q]) &&
                                 (ch != u'_' || p == 0 || !IsAlphanumeric(text[p - 1])) &&
                                 n <= 3 && (ch != u'~' || n == 2);
            const std::size_t r = canOpen ? FindEmphasisCloser(text, q, n, ch) : npos;
            if (r == npos) {
                for (std::size_t i = 0; i < n; ++i) AppendRun(runs, text.substr(p + i, 1), style, link);
                p += n;
                continue;
            }
            std::uint32_t inner = style;
            if (ch == u'~') {
                inner |= Strike;
            } else if (n == 3) {
                inner |= Bold | Italic;
            } else {
                inner |= n == 2 ? Bold : Italic;
            }
            ParseInlines(runs, text.substr(q, r - q), references, inner, link, depth + 1);
            p = r + n;
            continue;
        }
        if (ch == u'[' || (ch == u'!' && p + 1 < text.size() && text[p + 1] == u'[')) {
            const bool image = ch == u'!';
            // Inside a link only an image counts, linked to the link's target.
            if (!link.empty() && !image) {
                literal();
                continue;
            }
            const std::size_t open = image ? p + 1 : p;
            const std::optional<std::size_t> close = FindClosingBracket(text, open + 1);
            if (!close) {
                literal();
                continue;
            }
            std::optional<std::u16string> destination;
            // Doubles as the success flag of the inline form, since a real end always lies past
            // the bracket. If "(" follows but the form is incomplete, the link fails; the label is
            // not then looked up as a reference.
            std::size_t end = 0;
            if (*close + 1 < text.size() && text[*close + 1] == u'(') {
                std::size_t x = *close + 2;
                while (x < text.size() && SpaceTab(text[x])) ++x;
                std::optional<std::size_t> length;
                if (x < text.size()) length = ScanDestination(text.substr(x));
                std::size_t y = length ? x + *length : text.size();
                // Kept apart from y, which moves on over the spaces before a title, so that the
                // destination is cut without them.
                const std::size_t destinationEnd = y;
                while (y < text.size() && SpaceTab(text[y])) ++y;
                if (length && y < text.size()) {
                    if (text[y] == u')') {
                        end = y + 1;
                    } else if (y + 1 < text.size()) {
                        // A title may itself contain ")", so each one is tried until the text
                        // before it is a valid title. In (u "a) b") the first leaves "a without
                        // its closing quote, and the second completes the title.
                        for (std::size_t z = y + 1; z < text.size() && end == 0; ++z) {
                            if (text[z] == u')' && ValidTitle(text.substr(y, z - y))) end = z + 1;
                        }
                    }
                }
                if (end != 0) {
                    std::u16string_view raw = text.substr(x, destinationEnd - x);
                    if (raw.size() > 1 && raw.front() == u'<' && raw.back() == u'>') {
                        raw = raw.substr(1, raw.size() - 2);
                    }
                    destination = UnescapeDestination(raw);
                }
            } else {
                // The bracket text serves as the label unless a second, non-empty pair follows. An
                // empty pair, as in [text][], is consumed but keeps the first label. If the second
                // bracket never closes, end stays right after the first pair.
                std::u16string_view label = text.substr(open + 1, *close - open - 1);
                end = *close + 1;
                if (*close + 1 < text.size() && text[*close + 1] == u'[') {
                    const std::optional<std::size_t> second = FindClosingBracket(text, *close + 2);
                    if (second) {
                        if (*second > *close + 2) label = text.substr(*close + 2, *second - *close - 2);
                        end = *second + 1;
                    }
                }
                // Lookup must normalize the label just as Definition does when storing it, or the
                // two would not meet.
                const auto found = references.find(NormalizeLabel(label));
                if (found != references.end()) destination = found->second;
            }
            // Only the first character becomes text. For a failed image that is the "!", and the
            // "[" after it then gets its own chance as a link.
            if (!destination) {
                literal();
                continue;
            }
            std::u16string_view linkText = text.substr(open + 1, *close - open - 1);
            if (image && linkText.empty()) linkText = u"Image";
            // The callee gets a view of destination, which stays alive until the call returns. An
            // empty destination passes an empty link, so the text then counts as being outside any
            // link.
            ParseInlines(runs, linkText, references, style, link.empty() ? std::u16string_view(*destination) : link,
                         depth + 1);
            p = end;
            continue;
        }
        if (ch == u'<' && link.empty() && p + 1 < text.size()) {
            const std::size_t close = text.find(u'>', p + 1);
            if (close != npos) {
                const std::u16string_view content = text.substr(p + 1, close - p - 1);
                if (content.find_first_of(u" \t\n<>") == npos) {
                    std::u16string target;
                    if (IsWebLink(content)) {
                        target = content;
                    } else if (content.find(u'@') != npos && content.find(u'.') != npos &&
                               content.find(u':') == npos) {
                        target = u"mailto:" + std::u16string(content);
                    }
                    if (!target.empty()) {
                        AppendRun(runs, content, style, target);
                        p = close + 1;
                        continue;
                    }
                }
            }
            literal();
            continue;
        }
        if (ch == u'&' && p + 1 < text.size()) {
            const std::size_t semicolon = text.find(u';', p + 1);
            // Allows at most 15 characters between "&" and ";". The decoded text is appended
            // without another scan, so it cannot open markup. If nothing is decoded, the "&"
            // stands as text.
            if (semicolon != npos && semicolon - p <= 16) {
                const std::u16string decoded =
                    DecodeCharacterReference(text.substr(p + 1, semicolon - p - 1));
                if (!decoded.empty()) {
                    AppendRun(runs, decoded, style, link);
                    p = semicolon + 1;
                    continue;
                }
            }
            literal();
            continue;
        }
        literal();
    }
}

namespace {

// One source line after its quote markers are removed; quoteDepth counts the markers taken off.
// The text is a view into the normalized string in ParseMarkdown.
struct Line {
    std::u16string_view text;
    std::int32_t quoteDepth;
};

// Measures indentation in columns, with tabs reaching to the next multiple of four: a space and a
// tab make 4, not 5. Counting starts after any quote markers already removed.
std::size_t Columns(std::u16string_view line) {
    std::size_t columns = 0;
    for (const char16_t ch : line) {
        if (ch == u' ') {
            ++columns;
        } else if (ch == u'\t') {
            columns += 4 - columns % 4;
        } else {
            break;
        }
    }
    return columns;
}

// Counts characters, not columns, because the result is used as an index into the line.
std::size_t Leading(std::u16string_view line) {
    std::size_t k = 0;
    while (k < line.size() && SpaceTab(line[k])) ++k;
    return k;
}

std::size_t FenceRun(std::u16string_view trimmed) {
    if (trimmed.empty() || (trimmed[0] != u'`' && trimmed[0] != u'~')) return 0;
    const std::size_t n = RunLength(trimmed, 0, trimmed[0]);
    return n >= 3 ? n : 0;
}

// A closing fence has the opener's character, is at least as long, is indented less than four
// columns and has nothing after it. Four backticks thus close a fence of three, but three do not
// close one of four.
bool Closes(const Line& line, char16_t c, std::size_t n) {
    const std::u16string_view trimmed = Trim(line.text);
    if (Columns(line.text) >= 4 || trimmed.empty() || trimmed[0] != c) return false;
    const std::size_t run = FenceRun(trimmed);
    return run >= n && Trim(trimmed.substr(run)).empty();
}

// Returns the heading level from 1 to 6, or 0. The hashes must be followed by whitespace or the
// end of the line, so "#a" is no heading.
std::size_t Atx(std::u16string_view trimmed) {
    std::size_t n = RunLength(trimmed, 0, u'#');
    if (n < 1 || n > 6) return 0;
    if (n < trimmed.size() && !IsWhitespace(trimmed[n])) return 0;
    return n;
}

// Stores nothing until the whole line has passed; leftover text that is not a valid title rejects
// it. Since emplace does not overwrite a map entry, the first definition of a label wins, while a
// repeated one still returns true and its line is dropped as well.
bool Definition(std::u16string_view trimmed, References& references) {
    if (trimmed.empty() || trimmed[0] != u'[') return false;
    const std::optional<std::size_t> close = FindClosingBracket(trimmed, 1);
    if (!close || *close + 1 >= trimmed.size() || trimmed[*close + 1] != u':') return false;
    const std::u16string label = NormalizeLabel(trimmed.substr(1, *close - 1));
    const std::u16string_view rest = Trim(trimmed.substr(*close + 2));
    if (rest.empty()) return false;
    const std::optional<std::size_t> length = ScanDestination(rest);
    if (!length || *length == 0 || label.empty()) return false;
    const std::u16string_view title = Trim(rest.substr(*length));
    if (!title.empty() && !ValidTitle(title)) return false;
    std::u16string_view destination = rest.substr(0, *length);
    if (destination.size() > 1 && destination.front() == u'<' && destination.back() == u'>') {
        destination = destination.substr(1, destination.size() - 2);
    }
    references.emplace(label, UnescapeDestination(destination));
    return true;
}

InlineRuns Inlines(std::u16string_view text, const References& references) {
    InlineRuns runs;
    ParseInlines(runs, text, references, 0, {}, 0);
    return runs;
}

// Works on trimmed text and so ignores indentation: a deeply indented list marker also ends the
// paragraph or item being gathered.
bool Interrupts(std::u16string_view trimmed) {
    return ParseListMarker(trimmed).length > 0 || FenceRun(trimmed) > 0 || Atx(trimmed) > 0 ||
           IsThematicBreak(trimmed);
}

}  // namespace

Document ParseMarkdown(std::u16string_view input) {
    const std::u16string text = NormalizeLineEndings(input);
    std::vector<Line> lines;
    // A final line feed adds no empty line after it, and empty text gives no lines at all.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == npos) end = text.size();
        Line line{std::u16string_view(text).substr(start, end - start), 0};
        while (true) {
            const std::size_t k = Leading(line.text);
            // Each round removes one ">" with up to three columns before it and one space or tab
            // after it, so "> > a" becomes "a" at depth 2. Four columns left after a marker stop
            // the loop and can then be read as indented code.
            if (Columns(line.text) > 3 || k == line.text.size() || line.text[k] != u'>') break;
            std::size_t cut = k + 1;
            if (cut < line.text.size() && SpaceTab(line.text[cut])) ++cut;
            line.text.remove_prefix(cut);
            ++line.quoteDepth;
        }
        lines.push_back(line);
        start = end + 1;
    }

    References references;
    // Marks definition lines. The second pass skips them, and they end a paragraph, list item or
    // table that runs into them.
    std::vector<bool> flagged(lines.size(), false);
    std::size_t fenceLength = 0;
    char16_t fenceChar = 0;
    std::int32_t fenceQuote = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Fences are followed here so that definitions inside code are not collected. A change of
        // quote depth ends an open fence, and that same line is then examined as an ordinary one.
        if (fenceLength > 0 && lines[i].quoteDepth == fenceQuote) {
            if (Closes(lines[i], fenceChar, fenceLength)) fenceLength = 0;
            continue;
        }
        fenceLength = 0;
        if (Columns(lines[i].text) >= 4) continue;
        const std::u16string_view trimmed = Trim(lines[i].text);
        if (FenceRun(trimmed) > 0) {
            fenceLength = FenceRun(trimmed);
            fenceChar = trimmed[0];
            fenceQuote = lines[i].quoteDepth;
            continue;
        }
        flagged[i] = Definition(trimmed, references);
    }

    struct Level {
        std::size_t indent;
        char16_t marker;
        std::int32_t next;
    };
    // Open lists from outermost to innermost, with strictly rising indents, so the size less one
    // is the nesting depth. Blank and definition lines leave it alone, so numbering continues
    // across them; other kinds of block clear it.
    std::vector<Level> stack;
    std::int32_t lastListQuote = 0;
    Document document;
    std::size_t i = 0;
    while (i < lines.size()) {
        const Line& line = lines[i];
        const std::u16string_view trimmed = Trim(line.text);
        if (trimmed.empty() || flagged[i]) {
            ++i;
            continue;
        }
        if (line.quoteDepth != lastListQuote) stack.clear();
        Block block;
        block.quoteDepth = line.quoteDepth;
        const std::size_t g = Columns(line.text);
        const std::size_t k = Leading(line.text);
        const ListMarker marker = ParseListMarker(trimmed);
        const auto sameQuote = [&](std::size_t j) { return lines[j].quoteDepth == line.quoteDepth; };
        if (g < 4 && FenceRun(trimmed) > 0) {
            stack.clear();
            const std::size_t n = FenceRun(trimmed);
            const char16_t c = trimmed[0];
            std::u16string code;
            bool first = true;
            for (++i; i < lines.size() && sameQuote(i); ++i) {
                if (Closes(lines[i], c, n)) {
                    ++i;
                    break;
                }
                if (!first) code += u'\n';
                first = false;
                // Removes at most as many leading characters as the opening fence had, so code
                // indented further keeps the rest of its indentation.
                const std::size_t m = std::min({Leading(lines[i].text), k, lines[i].text.size()});
                code += lines[i].text.substr(m);
            }
            block.kind = BlockKind::CodeBlock;
            block.inlines.push_back(InlineRun{code, Code, {}});
        } else if (g < 4 && Atx(trimmed) > 0) {
            stack.clear();
            block.kind = BlockKind::Heading;
            block.level = static_cast<std::int32_t>(Atx(trimmed));
            std::u16string_view heading = Trim(trimmed.substr(Atx(trimmed)));
            if (!heading.empty()) {
                // Closing hashes are dropped only after whitespace: "# a ##" gives "a", while "#
                // a#" keeps its hash. A heading made up of hashes alone becomes empty.
                const std::size_t last = heading.find_last_not_of(u'#');
                if (last == npos) {
                    heading = {};
                } else if (last + 1 != heading.size() && IsWhitespace(heading[last])) {
                    heading = Trim(heading.substr(0, last + 1));
                }
            }
            block.inlines = Inlines(heading, references);
            ++i;
        } else if (g < 4 && IsThematicBreak(trimmed)) {
            // Tested before list markers, because a line such as "* * *" fits both.
            stack.clear();
            block.kind = BlockKind::ThematicBreak;
            ++i;
        } else if (marker.length > 0 && (g < 4 || !stack.empty())) {
            while (!stack.empty() && stack.back().indent > g) stack.pop_back();
            // Deeper levels are already gone here. A larger indent opens a nested list, an equal
            // one continues the list, and another marker at the same indent starts a new list with
            // its own numbering. Indents 0, 2, 2, 0 give depths 0, 1, 1, 0.
            if (stack.empty() || stack.back().indent < g) {
                stack.push_back({g, marker.character, marker.number});
            } else if (stack.back().marker != marker.character) {
                stack.pop_back();
                stack.push_back({g, marker.character, marker.number});
            }
            block.kind = BlockKind::ListItem;
            block.listDepth = static_cast<std::int32_t>(stack.size()) - 1;
            // Only the first number of a list counts: items written 3, 7, 9 become 3, 4, 5.
            // Bullets have a negative number and get no ordinal.
            if (marker.number >= 0) block.ordinal = stack.back().next++;
            std::u16string_view item = Trim(trimmed.substr(marker.length));
            // The box must end the item or be followed by whitespace, so "[x](u)" remains a link.
            if (item.size() >= 3 && item[0] == u'[' && item[2] == u']' &&
                (item[1] == u' ' || item[1] == u'x' || item[1] == u'X') &&
                (item.size() == 3 || IsWhitespace(item[3]))) {
                block.task = item[1] == u' ' ? 0 : 1;
                item = Trim(item.substr(3));
            }
            std::u16string joined(item);
            for (++i; i < lines.size(); ++i) {
                const std::u16string_view next = Trim(lines[i].text);
                // A continuation line must be indented deeper than the item's marker; text at the
                // same indent starts a new block.
                if (!sameQuote(i) || flagged[i] || next.empty() || Columns(lines[i].text) <= g ||
                    Interrupts(next)) {
                    break;
                }
                AppendParagraphLine(joined, lines[i].text, false);
            }
            lastListQuote = block.quoteDepth;
            block.inlines = Inlines(Trim(joined), references);
        } else if (g >= 4) {
            stack.clear();
            std::u16string code;
            while (true) {
                std::size_t removed = 0;
                std::size_t j = 0;
                const std::u16string_view current = lines[i].text;
                while (j < current.size() && removed < 4 && SpaceTab(current[j])) {
                    // A tab fills up to the fourth column, so a space and a tab remove exactly 4
                    // and the total never passes it.
                    removed += current[j] == u' ' ? 1 : 4 - removed % 4;
                    ++j;
                }
                code += current.substr(j);
                ++i;
                // A blank line ends the block, so indented code on both sides of one becomes two
                // code blocks.
                if (i >= lines.size() || !sameQuote(i) || Trim(lines[i].text).empty() ||
                    Columns(lines[i].text) < 4) {
                    break;
                }
                code += u'\n';
            }
            block.kind = BlockKind::CodeBlock;
            block.inlines.push_back(InlineRun{code, Code, {}});
        } else {
            stack.clear();
            std::vector<ColumnAlign> aligns;
            if (i + 1 < lines.size() && sameQuote(i + 1) && trimmed.find(u'|') != npos) {
                aligns = ParseDelimiterRow(lines[i + 1].text);
                // The delimiter row must have as many columns as the header has cells; otherwise
                // both lines are read as paragraph text.
                if (SplitTableRow(trimmed).size() != aligns.size()) aligns.clear();
            }
            if (!aligns.empty()) {
                block.kind = BlockKind::Table;
                block.columnAligns = aligns;
                const auto addRow = [&](std::u16string_view rowText) {
                    const auto cells = SplitTableRow(rowText);
                    // Cells beyond the header's columns are dropped, and short rows stay short:
                    // with two columns, three cells become two and one stays one.
                    TableRow row(std::min(cells.size(), aligns.size()));
                    for (std::size_t c = 0; c < row.size(); ++c) {
                        row[c] = Inlines(cells[c], references);
                    }
                    block.rows.push_back(row);
                };
                addRow(line.text);
                for (i += 2; i < lines.size() && sameQuote(i) && !flagged[i] &&
                             lines[i].text.find(u'|') != npos && !Trim(lines[i].text).empty();
                     ++i) {
                    addRow(lines[i].text);
                }
            } else {
                std::u16string joined;
                AppendParagraphLine(joined, line.text, true);
                for (++i; i < lines.size(); ++i) {
                    const std::u16string_view next = Trim(lines[i].text);
                    if (!sameQuote(i) || flagged[i] || next.empty()) break;
                    // Checked before Interrupts, since "---" under a paragraph is also a thematic
                    // break and would otherwise end the paragraph instead of making it a heading.
                    if (SetextLevel(next) > 0) {
                        block.kind = BlockKind::Heading;
                        block.level = SetextLevel(next);
                        ++i;
                        break;
                    }
                    if (Interrupts(next)) break;
                    AppendParagraphLine(joined, lines[i].text, false);
                }
                // A paragraph of nothing but comments yields no block. Its lines have already been
                // passed, so continuing cannot loop on them.
                if (block.kind == BlockKind::Paragraph && OnlyComments(Trim(joined))) continue;
                block.inlines = Inlines(Trim(joined), references);
            }
        }
        document.push_back(std::move(block));
    }
    return document;
}

}  // namespace wendle::reference
