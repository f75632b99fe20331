// Test support: reading pixels of another process's window off the screen,
// and saving them as PNG for people to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wendle::testing {

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top to bottom

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The window's client area as it is on the screen now; empty when the capture fails.
Capture CaptureClientArea(HWND window);

// A rectangle of the screen, whichever windows show there (menus included).
Capture CaptureScreen(const RECT& area);

// An uncompressed (stored) PNG: big, but needs no compression library.
void WritePng(const std::wstring& path, const Capture& image);

}  // namespace wendle::testing
