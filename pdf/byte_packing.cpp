#include "pdf/byte_packing.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace wendle {
namespace {

// The packed form is a run of tokens. Each starts with a byte whose high four
// bits count the literal bytes that follow and whose low four bits give the
// length of the copy after them, less MinCopy; a field of 15 goes on in
// further bytes, each added, until one below 255. Then come the literals,
// then, unless the data ends there, the distance back to the copy's source
// in two bytes, low byte first, and the rest of the copy's length.
constexpr std::size_t MinCopy = 4;
constexpr std::size_t MaxDistance = 65535;
constexpr std::uint32_t FieldMore = 15;
constexpr int TableBits = 12;
// After this many misses in a row (as a power of two), every second byte is
// tried, then every third, and so on.
constexpr int MissesPerStep = 5;

std::uint32_t Word(const char* at) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint64_t Wide(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint32_t Slot(std::uint32_t word) {
    return (word * 2654435761u) >> (32 - TableBits);
}

void AddLength(std::string& out, std::size_t rest) {
    while (rest >= 255) {
        out += static_cast<char>(255);
        rest -= 255;
    }
    out += static_cast<char>(rest);
}

void AddToken(std::string& out, std::string_view literals, std::size_t distance, std::size_t copy) {
    const std::size_t copyField = copy == 0 ? 0 : copy - MinCopy;
    const auto high = static_cast<std::uint32_t>(std::min<std::size_t>(literals.size(), FieldMore));
    const auto low = static_cast<std::uint32_t>(std::min<std::size_t>(copyField, FieldMore));
    out += static_cast<char>(high << 4 | low);
    if (high == FieldMore) AddLength(out, literals.size() - FieldMore);
    out += literals;
    if (copy == 0) return;
    out += static_cast<char>(distance & 0xFF);
    out += static_cast<char>(distance >> 8);
    if (low == FieldMore) AddLength(out, copyField - FieldMore);
}

class Reader {
public:
    explicit Reader(std::string_view packed) : packed_(packed) {}
    bool AtEnd() const { return at_ == packed_.size(); }
    std::uint8_t Byte() {
        if (AtEnd()) throw std::logic_error("UnpackBytes: the packed bytes end early");
        return static_cast<std::uint8_t>(packed_[at_++]);
    }
    std::size_t Length(std::uint32_t field) {
        std::size_t length = field;
        if (field != FieldMore) return length;
        for (std::uint8_t more = 255; more == 255;) {
            more = Byte();
            length += more;
        }
        return length;
    }
    std::string_view Take(std::size_t count) {
        if (packed_.size() - at_ < count) throw std::logic_error("UnpackBytes: the packed bytes end early");
        const std::string_view taken = packed_.substr(at_, count);
        at_ += count;
        return taken;
    }

private:
    std::string_view packed_;
    std::size_t at_ = 0;
};

}  // namespace

void PackBytes(std::string_view data, std::string& out, std::vector<std::uint32_t>& table) {
    // Slots hold a position + 1 of this data, 0 for none.
    table.assign(std::size_t{1} << TableBits, 0);
    const char* bytes = data.data();
    const std::size_t size = data.size();
    std::size_t literalStart = 0;
    std::size_t at = 0;
    std::size_t misses = 0;
    while (size >= MinCopy && at <= size - MinCopy) {
        const std::uint32_t word = Word(bytes + at);
        std::uint32_t& slot = table[Slot(word)];
        const std::size_t candidate = slot;
        slot = static_cast<std::uint32_t>(at + 1);
        if (candidate == 0 || at - (candidate - 1) > MaxDistance || Word(bytes + candidate - 1) != word) {
            // Text that does not repeat is passed over in growing steps.
            at += 1 + (misses++ >> MissesPerStep);
            continue;
        }
        misses = 0;
        const std::size_t from = candidate - 1;
        std::size_t copy = MinCopy;
        while (at + copy + sizeof(std::uint64_t) <= size && Wide(bytes + from + copy) == Wide(bytes + at + copy)) {
            copy += sizeof(std::uint64_t);
        }
        while (at + copy < size && bytes[from + copy] == bytes[at + copy]) ++copy;
        AddToken(out, data.substr(literalStart, at - literalStart), at - from, copy);
        at += copy;
        literalStart = at;
    }
    AddToken(out, data.substr(literalStart), 0, 0);
}

void UnpackBytes(std::string_view packed, std::string& out) {
    const std::size_t start = out.size();
    Reader reader(packed);
    while (!reader.AtEnd()) {
        const std::uint8_t token = reader.Byte();
        out += reader.Take(reader.Length(token >> 4));
        if (reader.AtEnd()) break;
        std::size_t distance = reader.Byte();
        distance |= std::size_t{reader.Byte()} << 8;
        const std::size_t copy = reader.Length(token & 0x0F) + MinCopy;
        const std::size_t to = out.size();
        if (distance == 0 || distance > to - start) throw std::logic_error("UnpackBytes: a copy from before the data");
        out.resize(to + copy);
        char* text = out.data();
        if (distance >= copy) {
            std::memcpy(text + to, text + to - distance, copy);
        } else {
            // The copy overlaps what it makes: byte by byte, in order.
            for (std::size_t i = 0; i < copy; ++i) text[to + i] = text[to - distance + i];
        }
    }
}

}  // namespace wendle
