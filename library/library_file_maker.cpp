// library-file-maker OUTPUT: the build step that makes the shipped library file, of today's shape.
#include "library/library_file.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: library-file-maker OUTPUT\n";
        return 2;
    }
    std::string error;
    if (!MakeLibraryFile(argv[1], error)) {
        std::cerr << "library-file-maker: " << argv[1] << ": " << error << '\n';
        return 1;
    }
    return 0;
}
