// contentgen: writes the placeholder content (see tools/contentgen/README.md).
//
//   contentgen --game DIR --server DIR --embedded DIR [--settings FILE] [--contact-sheet FILE.png]
#include "tools/contentgen/Generator.h"

#include <cairo.h>

#include <cstring>
#include <exception>
#include <iostream>

// Runs the generator from the command line: flags are gathered into an Options, an Output is
// opened on them, and generateAll writes through it. The exit code tells the outcome: 0 for
// success, 1 when generation throws, 2 for a bad command line.
int main(int argc, char** argv) {
    contentgen::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances `i` past the value it returns, so the loop does not take that value for a flag.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "contentgen: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--game")
            options.gameDir = value();
        else if (arg == "--server")
            options.serverDir = value();
        else if (arg == "--embedded")
            options.embeddedDir = value();
        else if (arg == "--settings")
            options.settingsFile = value();
        else if (arg == "--contact-sheet")
            options.contactSheet = value();
        else {
            std::cerr << "usage: contentgen --game DIR --server DIR --embedded DIR [--settings FILE] "
                         "[--contact-sheet FILE.png]\n";
            return 2;
        }
    }
    try {
        contentgen::Output out(options);
        contentgen::generateAll(out);
        std::cout << "contentgen: wrote " << out.written().size() << " files\n";
    } catch (const std::exception& e) {
        std::cerr << "contentgen: " << e.what() << "\n";
        return 1;
    }
    // `out` ended with the try block; cairo's cached statics may be freed only once none of its
    // objects is in use.
    cairo_debug_reset_static_data();
    return 0;
}
