/*
 * Turns the text of a PDF into a list of page sizes. Reader first notes where each numbered object
 * starts, then ReadPdfPages follows trailer, Root and Pages and lets Walk descend the tree, with a
 * new Parser at the noted offset for each reference it follows. Parsed values own their contents,
 * but Parser and Reader only view the file's text, which must outlive them. A broken node makes
 * the whole reading fail rather than give a shorter list.
 */
#include "tests/viewer/stand_in/pdf_pages.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace wendle::stand_in {
namespace {

// One struct for all kinds; kind tells which fields hold something. Strings and unknown words
// become Other, without their text, since no page size depends on them.
struct Value {
    enum class Kind { Null, Number, Name, Reference, Array, Dictionary, Other } kind = Kind::Null;
    double number = 0;
    std::string name;
    // The number of the object referred to; 0 marks a bare R not yet joined with the numbers
    // before it.
    int object = 0;
    std::vector<Value> items;                          // Array
    std::vector<std::string> keys;  // Dictionary, with values
    std::vector<Value> values;

    const Value* Get(std::string_view key) const {
        // keys[i] belongs to values[i]. When a key occurs twice the first wins. The returned
        // pointer leads into this Value and must not outlive it.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) return &values[i];
        }
        return nullptr;
    }
};

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

class Parser {
public:
    Parser(std::string_view text, std::size_t at) : text_(text), at_(at) {}

    // Reads one value at at_ and leaves at_ just behind it; nothing at the end of the text or on
    // malformed input. A reference is not joined here: its parts come out as two numbers and a
    // bare R, which the array and dictionary branches put together.
    std::optional<Value> Parse(int depth = 0) {
        // Bounds the recursion, so that deeply nested brackets cannot use up the stack.
        if (depth > 64) return std::nullopt;
        Skip();
        if (at_ >= text_.size()) return std::nullopt;
        const char c = text_[at_];
        Value value;
        // The name is kept without its slash, and # escapes stay as written.
        if (c == '/') {
            ++at_;
            value.kind = Value::Kind::Name;
            while (at_ < text_.size() && !IsWhite(text_[at_]) && !IsDelimiter(text_[at_])) value.name += text_[at_++];
            return value;
        }
        if (c == '[') {
            ++at_;
            value.kind = Value::Kind::Array;
            for (;;) {
                Skip();
                if (at_ >= text_.size()) return std::nullopt;
                if (text_[at_] == ']') {
                    ++at_;
                    return value;
                }
                auto item = Parse(depth + 1);
                if (!item) return std::nullopt;
                value.items.push_back(std::move(*item));
                // Run after each item, so that in [3 0 R 5 0 R] the first R turns the three items
                // so far into one reference to 3 before the 5 is read.
                Fold(value.items);
            }
        }
        if (c == '<' && at_ + 1 < text_.size() && text_[at_ + 1] == '<') {
            at_ += 2;
            value.kind = Value::Kind::Dictionary;
            for (;;) {
                Skip();
                if (at_ + 1 < text_.size() && text_[at_] == '>' && text_[at_ + 1] == '>') {
                    at_ += 2;
                    return value;
                }
                // The end of the text or a stray delimiter gives no key, which ends the loop.
                auto key = Parse(depth + 1);
                if (!key || key->kind != Value::Kind::Name) return std::nullopt;
                auto item = ParseWithReference(depth + 1);
                if (!item) return std::nullopt;
                value.keys.push_back(key->name);
                value.values.push_back(std::move(*item));
            }
        }
        // A hex string. This test must follow the one for <<, which starts with the same
        // character.
        if (c == '<') {
            const std::size_t end = text_.find('>', at_);
            if (end == std::string_view::npos) return std::nullopt;
            at_ = end + 1;
            value.kind = Value::Kind::Other;
            return value;
        }
        if (c == '(') {
            // The loop starts on the opening parenthesis itself, so the count goes 1, 2, 1, 0
            // through (a(b)c). A backslash skips the next character, so an escaped parenthesis
            // does not count.
            int nesting = 0;
            for (; at_ < text_.size(); ++at_) {
                if (text_[at_] == '\\') {
                    ++at_;
                } else if (text_[at_] == '(') {
                    ++nesting;
                } else if (text_[at_] == ')' && --nesting == 0) {
                    ++at_;
                    value.kind = Value::Kind::Other;
                    return value;
                }
            }
            return std::nullopt;
        }
        std::string word;
        while (at_ < text_.size() && !IsWhite(text_[at_]) && !IsDelimiter(text_[at_])) word += text_[at_++];
        // A delimiter that starts no value, such as ) or ], ends up here with nothing consumed.
        if (word.empty()) return std::nullopt;
        char* end = nullptr;
        const double number = std::strtod(word.c_str(), &end);
        // The number must fill the whole word: 12.5 is a Number, 12ab is Other.
        if (end != nullptr && *end == '\0') {
            value.kind = Value::Kind::Number;
            value.number = number;
        } else {
            value.kind = word == "R" ? Value::Kind::Reference : Value::Kind::Other;
        }
        return value;
    }

private:
    // "N G R" inside a dictionary value.
    std::optional<Value> ParseWithReference(int depth) {
        // A number may stand alone or begin a reference, so up to two more values are read ahead.
        // In /Count 3 /Kids the second is a name, and at_ goes back to just behind the 3;
        // otherwise the next key would be lost.
        auto first = Parse(depth);
        if (!first || first->kind != Value::Kind::Number) return first;
        const std::size_t back = at_;
        auto second = Parse(depth);
        if (second && second->kind == Value::Kind::Number) {
            auto third = Parse(depth);
            if (third && third->kind == Value::Kind::Reference) {
                third->object = static_cast<int>(first->number);
                return third;
            }
        }
        at_ = back;
        return first;
    }

    // In arrays, "N G R" arrives as three items.
    static void Fold(std::vector<Value>& items) {
        const std::size_t n = items.size();
        // Only a bare R has object 0. From [1 2 3 0 R] this leaves 1, 2 and a reference to 3.
        if (n >= 3 && items[n - 1].kind == Value::Kind::Reference && items[n - 1].object == 0 &&
            items[n - 2].kind == Value::Kind::Number && items[n - 3].kind == Value::Kind::Number) {
            Value reference = items[n - 1];
            reference.object = static_cast<int>(items[n - 3].number);
            items.resize(n - 3);
            items.push_back(std::move(reference));
        }
    }

    // Comments from % to the end of the line count as white space.
    void Skip() {
        while (at_ < text_.size()) {
            if (IsWhite(text_[at_])) {
                ++at_;
            } else if (text_[at_] == '%') {
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
            } else {
                break;
            }
        }
    }

    std::string_view text_;
    std::size_t at_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where each "N G obj" starts its value; a later definition replaces an earlier one.
std::map<int, std::size_t> IndexObjects(std::string_view file) {
    std::map<int, std::size_t> index;
    // Works backwards from each obj: for 12 0 obj it passes the space, takes 0 as the generation,
    // passes the next space, takes 12 as the number and notes the offset just behind obj.
    for (std::size_t at = file.find("obj"); at != std::string_view::npos; at = file.find("obj", at + 3)) {
        std::size_t p = at;
        while (p > 0 && IsWhite(file[p - 1])) --p;
        std::size_t generationStart = p;
        while (generationStart > 0 && IsDigit(file[generationStart - 1])) --generationStart;
        // This drops endobj, which has a letter and no digits before obj.
        if (generationStart == p) continue;
        std::size_t q = generationStart;
        while (q > 0 && IsWhite(file[q - 1])) --q;
        if (q == generationStart) continue;
        std::size_t numberStart = q;
        while (numberStart > 0 && IsDigit(file[numberStart - 1])) --numberStart;
        if (numberStart == q) continue;
        index[std::atoi(std::string(file.substr(numberStart, q - numberStart)).c_str())] = at + 3;
    }
    return index;
}

class Reader {
public:
    explicit Reader(std::string_view file) : file_(file), index_(IndexObjects(file)) {}

    // A direct value comes back as a copy, a reference as the object parsed anew. The generation
    // is ignored, and an unknown number gives nothing.
    std::optional<Value> Object(const Value& value) {
        if (value.kind != Value::Kind::Reference) return value;
        const auto found = index_.find(value.object);
        if (found == index_.end()) return std::nullopt;
        return Parser(file_, found->second).Parse();
    }

    std::optional<Value> Trailer() {
        // The last trailer is taken, since an updated PDF appends its newer one at the end.
        const std::size_t at = file_.rfind("trailer");
        if (at == std::string_view::npos) return std::nullopt;
        return Parser(file_, at + 7).Parse();
    }

    // Appends the pages below node; false when the tree is broken.
    bool Walk(const Value& node, std::optional<Value> mediaBox, double rotate, int depth,
              std::vector<PageBox>& pages) {
        // The depth limit also ends the walk when Kids leads back to a node above.
        if (depth > 32 || pages.size() > 100000) return false;
        if (node.kind != Value::Kind::Dictionary) return false;
        // mediaBox and rotate are passed by value, so what a node sets holds for itself and the
        // nodes below it, not for its siblings.
        if (const Value* box = node.Get("MediaBox")) mediaBox = Object(*box);
        if (const Value* turn = node.Get("Rotate")) {
            // A Rotate that does not lead to a number leaves the inherited one in force.
            if (auto value = Object(*turn); value && value->kind == Value::Kind::Number) rotate = value->number;
        }
        const Value* type = node.Get("Type");
        if (type != nullptr && type->name == "Pages") {
            const Value* kidsEntry = node.Get("Kids");
            if (kidsEntry == nullptr) return false;
            const auto kids = Object(*kidsEntry);
            if (!kids || kids->kind != Value::Kind::Array) return false;
            for (const Value& kid : kids->items) {
                const auto child = Object(kid);
                if (!child || !Walk(*child, mediaBox, rotate, depth + 1, pages)) return false;
            }
            return true;
        }
        // Reached by each node whose Type is not Pages, which then counts as a page and needs a
        // box, its own or inherited.
        if (!mediaBox || mediaBox->kind != Value::Kind::Array || mediaBox->items.size() != 4) return false;
        double corners[4];
        for (int i = 0; i < 4; ++i) {
            const auto corner = Object(mediaBox->items[static_cast<std::size_t>(i)]);
            if (!corner || corner->kind != Value::Kind::Number) return false;
            corners[i] = corner->number;
        }
        // The absolute difference lets the two corners come in either order: 0 0 612 792 and 612
        // 792 0 0 both give 612x792.
        PageBox page{std::fabs(corners[2] - corners[0]), std::fabs(corners[3] - corners[1])};
        // Rotate 90 gives 1 and turns 612x792 into 792x612; 180 gives 2 and changes nothing. For
        // -90 the remainder is -1, hence the test against 0 and not 1.
        const long quarter = std::lround(rotate / 90.0);
        if (quarter % 2 != 0) std::swap(page.width, page.height);
        pages.push_back(page);
        return true;
    }

private:
    std::string_view file_;
    std::map<int, std::size_t> index_;
};

}  // namespace

std::optional<std::vector<PageBox>> ReadPdfPages(std::string_view file) {
    // The header may stand a little way in, as long as it lies within the first 1024 bytes.
    if (file.substr(0, 1024).find("%PDF-") == std::string_view::npos) return std::nullopt;
    Reader reader(file);
    const auto trailer = reader.Trailer();
    if (!trailer || trailer->kind != Value::Kind::Dictionary) return std::nullopt;
    const Value* rootEntry = trailer->Get("Root");
    if (rootEntry == nullptr) return std::nullopt;
    const auto root = reader.Object(*rootEntry);
    if (!root || root->kind != Value::Kind::Dictionary) return std::nullopt;
    const Value* pagesEntry = root->Get("Pages");
    if (pagesEntry == nullptr) return std::nullopt;
    const auto tree = reader.Object(*pagesEntry);
    if (!tree) return std::nullopt;
    std::vector<PageBox> pages;
    if (!reader.Walk(*tree, std::nullopt, 0, 0, pages)) return std::nullopt;
    return pages;
}

}  // namespace wendle::stand_in
