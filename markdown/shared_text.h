// An immutable UTF-16 string whose copies share one buffer. A link target is
// stored once and every run of the link refers to it, so a long target over
// many differently styled runs costs its length once, not once per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "markdown/run_text.h"

namespace wendle {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::u16string_view text) {
        if (text.empty()) return;
        text_ = detail::TextChunk::Make(text.size());
        std::memcpy(text_->units(), text.data(), text.size() * sizeof(char16_t));
        text_->used = static_cast<std::uint32_t>(text.size());
    }
    SharedText(const std::u16string& text) : SharedText(std::u16string_view(text)) {}
    SharedText(const char16_t* text) : SharedText(std::u16string_view(text)) {}
    SharedText(const SharedText& other) noexcept : text_(other.text_) { detail::TextChunk::Retain(text_); }
    SharedText(SharedText&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    SharedText& operator=(SharedText other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    ~SharedText() { detail::TextChunk::Release(text_); }

    std::u16string_view view() const noexcept {
        return text_ != nullptr ? std::u16string_view(text_->units(), text_->used) : std::u16string_view();
    }
    operator std::u16string_view() const noexcept { return view(); }

    bool empty() const noexcept { return text_ == nullptr; }
    std::size_t size() const noexcept { return text_ != nullptr ? text_->used : 0; }
    const char16_t* data() const noexcept { return view().data(); }
    char16_t front() const noexcept { return view().front(); }
    char16_t operator[](std::size_t i) const noexcept { return view()[i]; }
    std::u16string_view::const_iterator begin() const noexcept { return view().begin(); }
    std::u16string_view::const_iterator end() const noexcept { return view().end(); }

    // False when this is the only holder of the buffer.
    bool MayBeShared() const noexcept {
        return text_ != nullptr && text_->refs.load(std::memory_order_relaxed) > 1;
    }

    // Copies of one SharedText (not merely equal texts).
    bool SharesBufferWith(const SharedText& other) const noexcept { return text_ == other.text_; }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.text_ == b.text_ || a.view() == b.view();
    }
    friend bool operator==(const SharedText& a, std::u16string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const std::u16string& b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char16_t* b) noexcept {
        return a.view() == std::u16string_view(b);
    }

private:
    detail::TextChunk* text_ = nullptr;  // null for the empty text; one allocation with its units
};

}  // namespace wendle
