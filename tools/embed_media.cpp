// Build step: writes a C++ source holding the media files as byte arrays and
// the table of embedded names, in the order the arguments give them.
// Usage: embed_media [--symbol NAME] OUT.cpp NAME=PATH...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string symbol = "embedded_media";
    if (argc > 2 && std::string(argv[1]) == "--symbol") {
        symbol = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: embed_media OUT.cpp NAME=PATH...\n");
        return 2;
    }
    std::string out = "#include \"shell/media.h\"\n\n";
    std::string table = "const MediaEntry " + symbol + "[] = {\n";
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "embed_media: bad argument %s\n", argv[i]);
            return 2;
        }
        std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "embed_media: cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        out += "static const unsigned char blob" + std::to_string(i) + "[] = {";
        for (size_t k = 0; k < bytes.size(); ++k) {
            if (k % 24 == 0) out += "\n";
            out += std::to_string(bytes[k]) + ",";
        }
        out += "0};\n";
        std::string escaped;
        for (char c : name) {
            if (c == '\\') escaped += "\\\\";
            else escaped += c;
        }
        table += "    {\"" + escaped + "\", blob" + std::to_string(i) + ", " +
                 std::to_string(bytes.size()) + "},\n";
    }
    table += "};\nconst std::size_t " + symbol + "_count = " + std::to_string(argc - 2) + ";\n";
    std::ofstream o(argv[1], std::ios::binary);
    o << out << "\n" << table;
    return o ? 0 : 1;
}
