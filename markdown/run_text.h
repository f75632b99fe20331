// The text of an inline run: a stretch of a reference-counted buffer. The
// parser writes a document's runs one after another into large buffers
// (TextArena), so that a run costs no allocation of its own; a run made from
// a string on its own gets a buffer of its own. Copies share the buffer, and
// a text's characters never change once written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace wendle {

namespace detail {

// A buffer's header, followed by its code units.
struct TextChunk {
    std::atomic<std::uint32_t> refs;
    std::uint32_t capacity;  // code units
    std::uint32_t used;      // units written; texts end at or before it

    char16_t* units() noexcept { return reinterpret_cast<char16_t*>(this + 1); }

    static TextChunk* Make(std::size_t capacity) {
        void* memory = ::operator new(sizeof(TextChunk) + capacity * sizeof(char16_t));
        return new (memory) TextChunk{{1}, static_cast<std::uint32_t>(capacity), 0};
    }
    static void Retain(TextChunk* chunk) noexcept {
        if (chunk != nullptr) chunk->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(TextChunk* chunk) noexcept {
        if (chunk != nullptr && chunk->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            chunk->~TextChunk();
            ::operator delete(chunk);
        }
    }
};

}  // namespace detail

class TextArena;

class RunText {
public:
    RunText() = default;
    RunText(std::u16string_view text) { Assign(text); }
    RunText(const std::u16string& text) : RunText(std::u16string_view(text)) {}
    RunText(const char16_t* text) : RunText(std::u16string_view(text)) {}
    RunText(const RunText& other) noexcept : chunk_(other.chunk_), offset_(other.offset_), length_(other.length_) {
        detail::TextChunk::Retain(chunk_);
    }
    RunText(RunText&& other) noexcept : chunk_(other.chunk_), offset_(other.offset_), length_(other.length_) {
        other.chunk_ = nullptr;
        other.offset_ = other.length_ = 0;
    }
    RunText& operator=(RunText other) noexcept {
        Swap(other);
        return *this;
    }
    ~RunText() { detail::TextChunk::Release(chunk_); }

    std::u16string_view view() const noexcept {
        return chunk_ != nullptr ? std::u16string_view(chunk_->units() + offset_, length_) : std::u16string_view();
    }
    operator std::u16string_view() const noexcept { return view(); }

    bool empty() const noexcept { return length_ == 0; }
    std::size_t size() const noexcept { return length_; }
    const char16_t* data() const noexcept { return view().data(); }
    char16_t operator[](std::size_t i) const noexcept { return view()[i]; }
    char16_t front() const noexcept { return view().front(); }
    char16_t back() const noexcept { return view().back(); }
    std::u16string_view::const_iterator begin() const noexcept { return view().begin(); }
    std::u16string_view::const_iterator end() const noexcept { return view().end(); }
    std::u16string_view substr(std::size_t at, std::size_t count = std::u16string_view::npos) const {
        return view().substr(at, count);
    }

    // Adds more at the end: in place when this text ends what its buffer
    // holds and the buffer has room, else in a buffer of its own with room to
    // grow. Texts sharing the buffer keep what they held.
    void append(std::u16string_view more) {
        if (more.empty()) return;
        if (!ExtendInPlace(more)) MoveTo(detail::TextChunk::Make(2 * (length_ + more.size()) + 8), more);
    }

    friend bool operator==(const RunText& a, const RunText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const RunText& a, std::u16string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const RunText& a, const std::u16string& b) noexcept { return a.view() == b; }
    friend bool operator==(const RunText& a, const char16_t* b) noexcept {
        return a.view() == std::u16string_view(b);
    }

private:
    friend class TextArena;

    RunText(detail::TextChunk* chunk, std::uint32_t offset, std::uint32_t length) noexcept
        : chunk_(chunk), offset_(offset), length_(length) {
        detail::TextChunk::Retain(chunk_);
    }

    void Swap(RunText& other) noexcept {
        std::swap(chunk_, other.chunk_);
        std::swap(offset_, other.offset_);
        std::swap(length_, other.length_);
    }

    void Assign(std::u16string_view text) {
        if (text.empty()) return;
        chunk_ = detail::TextChunk::Make(text.size());
        std::memcpy(chunk_->units(), text.data(), text.size() * sizeof(char16_t));
        chunk_->used = static_cast<std::uint32_t>(text.size());
        length_ = chunk_->used;
    }

    bool ExtendInPlace(std::u16string_view more) noexcept {
        if (chunk_ == nullptr || offset_ + length_ != chunk_->used || chunk_->capacity - chunk_->used < more.size())
            return false;
        std::memcpy(chunk_->units() + chunk_->used, more.data(), more.size() * sizeof(char16_t));
        chunk_->used += static_cast<std::uint32_t>(more.size());
        length_ += static_cast<std::uint32_t>(more.size());
        return true;
    }

    // Copies this text and more to the end of target, which this text then
    // refers to; the caller's reference to target passes to this text.
    void MoveTo(detail::TextChunk* target, std::u16string_view more) noexcept {
        const std::uint32_t at = target->used;
        char16_t* units = target->units() + at;
        if (length_ > 0) std::memcpy(units, data(), length_ * sizeof(char16_t));
        std::memcpy(units + length_, more.data(), more.size() * sizeof(char16_t));
        target->used = at + length_ + static_cast<std::uint32_t>(more.size());
        detail::TextChunk::Release(chunk_);
        chunk_ = target;
        offset_ = at;
        length_ += static_cast<std::uint32_t>(more.size());
    }

    detail::TextChunk* chunk_ = nullptr;
    std::uint32_t offset_ = 0;
    std::uint32_t length_ = 0;
};

// Large buffers that a parse writes its run texts into, one after another.
class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena() { detail::TextChunk::Release(chunk_); }

    RunText Add(std::u16string_view text) {
        if (text.empty()) return {};
        Reserve(text.size());
        const std::uint32_t at = chunk_->used;
        std::memcpy(chunk_->units() + at, text.data(), text.size() * sizeof(char16_t));
        chunk_->used = at + static_cast<std::uint32_t>(text.size());
        return RunText(chunk_, at, static_cast<std::uint32_t>(text.size()));
    }

    // text.append(more), with the arena's buffers for a text that must move.
    void Extend(RunText& text, std::u16string_view more) {
        if (more.empty() || text.ExtendInPlace(more)) return;
        Reserve(text.size() + more.size());
        detail::TextChunk::Retain(chunk_);
        text.MoveTo(chunk_, more);
    }

private:
    static constexpr std::size_t FirstChunk = 1024;
    static constexpr std::size_t LargestChunk = std::size_t{1} << 16;

    // Room for units more at the end of the current buffer.
    void Reserve(std::size_t units) {
        if (chunk_ != nullptr && chunk_->capacity - chunk_->used >= units) return;
        std::size_t capacity = nextChunk_;
        if (nextChunk_ < LargestChunk) nextChunk_ *= 2;
        // A long text gets room to go on growing.
        if (capacity < 2 * units) capacity = 2 * units;
        detail::TextChunk::Release(chunk_);
        chunk_ = detail::TextChunk::Make(capacity);
    }

    detail::TextChunk* chunk_ = nullptr;
    std::size_t nextChunk_ = FirstChunk;
};

}  // namespace wendle
