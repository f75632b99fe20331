#include "pdf/pdf_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace wendle {
namespace {

constexpr std::string_view FileHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
constexpr std::uint64_t MaxObjectOffset = 9'999'999'999;  // ten decimal digits
constexpr std::size_t MaxNumberText = 48;

void AppendDecimal(std::string& out, std::uint64_t value) {
    std::array<char, 24> digits{};
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// "0000000015 00000 n \n": the offset in exactly ten digits.
void AppendXrefEntry(std::string& out, std::uint64_t offset) {
    std::array<char, 10> digits{};
    digits.fill('0');
    for (std::size_t i = digits.size(); offset != 0 && i > 0; --i) {
        digits[i - 1] = static_cast<char>('0' + offset % 10);
        offset /= 10;
    }
    out.append(digits.data(), digits.size());
    out += " 00000 n \n";
}

// Bodies is a const or a mutable vector; a mutable one is emptied body by body.
template <typename Bodies>
std::string WriteFile(Bodies& bodies, std::int32_t root) {
    const std::size_t count = bodies.size();
    std::size_t total = FileHeader.size();
    for (const std::string& body : bodies) total += body.size() + 32;

    std::string out;
    out.reserve(total);
    out += FileHeader;
    std::string xref;
    xref.reserve(count * 20 + 64);
    xref += "xref\n0 ";
    AppendDecimal(xref, count + 1);
    xref += "\n0000000000 65535 f \n";

    for (std::size_t i = 0; i < count; ++i) {
        CheckObjectOffset(out.size());
        AppendXrefEntry(xref, out.size());
        AppendDecimal(out, i + 1);
        out += " 0 obj\n";
        out += bodies[i];
        out += "\nendobj\n";
        if constexpr (!std::is_const_v<Bodies>) std::string().swap(bodies[i]);
    }
    const std::size_t xrefOffset = out.size();
    xref += "trailer\n<< /Size ";
    AppendDecimal(xref, count + 1);
    xref += " /Root ";
    AppendDecimal(xref, static_cast<std::uint64_t>(root));
    xref += " 0 R >>\nstartxref\n";
    AppendDecimal(xref, xrefOffset);
    xref += "\n%%EOF\n";
    out += xref;
    return out;
}

}  // namespace

std::int32_t PdfObjects::Reserve() {
    bodies_.emplace_back();
    return static_cast<std::int32_t>(bodies_.size());
}

void PdfObjects::Set(std::int32_t number, std::string body) {
    if (number < 1) throw std::out_of_range("PdfObjects::Set");
    bodies_.at(static_cast<std::size_t>(number) - 1) = std::move(body);
}

std::int32_t PdfObjects::Add(std::string body) {
    const std::int32_t number = Reserve();
    bodies_.back() = std::move(body);
    return number;
}

const std::string& PdfObjects::Body(std::int32_t number) const {
    if (number < 1) throw std::out_of_range("PdfObjects::Body");
    return bodies_.at(static_cast<std::size_t>(number) - 1);
}

std::string FormatNumber(float value) {
    if (std::fabs(value) < 0.0005f) return "0";
    if (!std::isfinite(value)) throw std::runtime_error("PDF position is out of range");
    std::array<char, MaxNumberText> text{};
    auto result = std::to_chars(text.data(), text.data() + text.size(),
                                static_cast<double>(value), std::chars_format::fixed, 3);
    if (result.ec != std::errc()) throw std::runtime_error("PDF position is out of range");
    std::string_view digits(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    while (digits.back() == '0') digits.remove_suffix(1);
    if (digits.back() == '.') digits.remove_suffix(1);
    return std::string(digits);
}

std::string StreamObject(std::string_view data) {
    std::string body = "<< /Length ";
    body.reserve(data.size() + 48);
    AppendDecimal(body, data.size());
    body += " >>\nstream\n";
    body += data;
    body += "\nendstream";
    return body;
}

std::string RectArray(float x0, float y0, float x1, float y1) {
    std::string text = "[";
    text += FormatNumber(std::floor(x0));
    text += ' ';
    text += FormatNumber(std::floor(y0));
    text += ' ';
    text += FormatNumber(std::ceil(x1));
    text += ' ';
    text += FormatNumber(std::ceil(y1));
    text += ']';
    return text;
}

void CheckObjectOffset(std::uint64_t offset) {
    if (offset > MaxObjectOffset) throw std::runtime_error("The PDF exceeds the supported file size.");
}

std::string WritePdfFile(const PdfObjects& objects, std::int32_t root) {
    return WriteFile(objects.bodies_, root);
}

std::string WritePdfFile(PdfObjects&& objects, std::int32_t root) {
    std::string file = WriteFile(objects.bodies_, root);
    objects.bodies_.clear();
    return file;
}

}  // namespace wendle
