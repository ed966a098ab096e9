// Build step: writes a C++ source holding the media files and the table of
// embedded names, in the order the arguments give them.
// Usage: embed_media [--symbol NAME] OUT.cpp NAME=PATH...
//
// The bytes are pulled in by the assembler (.incbin) rather than spelled out
// as array initialisers: the compiler then never parses megabytes of numbers,
// so the HD picture sets cost a second to build instead of minutes.
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string quoted(const std::string& s, bool for_asm) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += for_asm ? "\\\\\\\\" : "\\\\";
        else if (c == '"')
            out += for_asm ? "\\\\\\\"" : "\\\"";
        else
            out += c;
    }
    return out;
}

}  // namespace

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
    std::string decls, blobs, table = "const MediaEntry " + symbol + "[] = {\n";
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "embed_media: bad argument %s\n", argv[i]);
            return 2;
        }
        std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) {
            std::fprintf(stderr, "embed_media: cannot read %s\n", path.c_str());
            return 1;
        }
        const long long size = static_cast<long long>(in.tellg());
        const std::string blob = symbol + "_blob" + std::to_string(i - 2);
        decls += "extern \"C\" const unsigned char " + blob + "[];\n";
        // A zero byte after each file, as text readers may expect one.
        blobs += "    \".globl " + blob + "\\n\"\n" + "    \".hidden " + blob + "\\n\"\n" +
                 "    \".type " + blob + ", @object\\n\"\n" + "    \".balign 16\\n\"\n" + "    \"" +
                 blob + ":\\n\"\n" + "    \".incbin \\\"" + quoted(path, true) + "\\\"\\n\"\n" +
                 "    \".byte 0\\n\"\n" + "    \".size " + blob + ", " + std::to_string(size + 1) +
                 "\\n\"\n";
        table +=
            "    {\"" + quoted(name, false) + "\", " + blob + ", " + std::to_string(size) + "},\n";
    }
    table += "};\nconst std::size_t " + symbol + "_count = " + std::to_string(argc - 2) + ";\n";
    std::string out = "#include \"core/media.h\"\n\n";
    if (argc > 2)
        out +=
            "__asm__(\n    \".pushsection .rodata\\n\"\n" + blobs + "    \".popsection\\n\");\n\n";
    out += decls + "\n" + table;
    std::ofstream o(argv[1], std::ios::binary);
    o << out;
    return o ? 0 : 1;
}
