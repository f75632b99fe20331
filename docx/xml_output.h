// The text of a package part as the writers produce it. Handed to a sink, it
// leaves in pieces as it grows, so that a large part is never whole in
// memory; without one it is gathered into a single string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace wendle {

// Takes a part's bytes piece by piece, in order. Raises what its writing
// raises.
class ByteSink {
public:
    virtual void Write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

class XmlOutput {
public:
    // Gathers everything; Take returns it.
    XmlOutput() = default;
    // Hands the text to sink whenever a piece has gathered; Flush hands on the
    // rest.
    explicit XmlOutput(ByteSink& sink) : sink_(&sink) { text_.reserve(PieceBytes + PieceBytes / 2); }

    XmlOutput& operator+=(std::string_view text) {
        text_ += text;
        Check();
        return *this;
    }
    XmlOutput& operator+=(char ch) {
        text_ += ch;
        Check();
        return *this;
    }

    // For appending in place; Check afterwards.
    std::string& text() { return text_; }
    void Check() {
        if (sink_ != nullptr && text_.size() >= PieceBytes) Hand();
    }
    void Flush() {
        if (sink_ != nullptr && !text_.empty()) Hand();
    }
    void Reserve(std::size_t size) { text_.reserve(size); }
    std::string Take() { return std::move(text_); }

    // About this much text is held at a time with a sink.
    static constexpr std::size_t PieceBytes = 256 * 1024;

private:
    void Hand() {
        sink_->Write(text_);
        text_.clear();
    }

    ByteSink* sink_ = nullptr;
    std::string text_;
};

}  // namespace wendle
