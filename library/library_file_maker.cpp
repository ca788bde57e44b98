// library-file-maker SCHEMA OUTPUT: the build step that turns the schema text into the shipped
// library file.
#include "library/library_file.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: library-file-maker SCHEMA.sql OUTPUT\n";
        return 2;
    }
    std::ifstream schemaFile(argv[1], std::ios::binary);
    if (!schemaFile) {
        std::cerr << "library-file-maker: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ostringstream schema;
    schema << schemaFile.rdbuf();
    std::string error;
    if (!MakeLibraryFile(schema.str(), argv[2], error)) {
        std::cerr << "library-file-maker: " << argv[2] << ": " << error << '\n';
        return 1;
    }
    return 0;
}
