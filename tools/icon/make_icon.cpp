// Writes the application icon: wendle-make-icon base/product_mark.ico
#include <fstream>
#include <iostream>

#include "tools/icon/product_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wendle-make-icon OUTPUT.ico\n";
        return 2;
    }
    const std::string icon = wendle::ProductIconFile();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(icon.data(), static_cast<std::streamsize>(icon.size()));
    // Closing flushes what is still buffered, so the check below catches a late write error as
    // well as a failed open or write, which all leave the stream in a failed state.
    out.close();
    if (!out) {
        std::cerr << "wendle-make-icon: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
