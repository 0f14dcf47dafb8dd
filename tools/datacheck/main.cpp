// velmora-datacheck: runs the data check over an asset folder and prints one line
// per finding. Exit status 0 without errors, 1 with errors, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "DataCheck.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: velmora-datacheck [--pending KIND[,KIND...]] [--quiet] ASSET_FOLDER\n"
                 "  --pending  file kinds not authored yet: their missing files are listed as pending\n"
                 "             (kinds: ");
    // The kind table ends with a null pointer, so k[1] peeks at the next entry: a comma follows
    // while one remains, and the last kind closes the parenthesis and the line.
    for (const char* const* k = datacheck::kFileKinds; *k; ++k) std::fprintf(stderr, "%s%s", *k, k[1] ? ", " : ")\n");
    std::fprintf(stderr, "  --quiet    print errors and the summary only\n");
}

}  // namespace

int main(int argc, char** argv) {
    datacheck::Options options;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // As the last argument, --pending has no list to take; it falls through to the final
        // branch and ends with status 2.
        if (a == "--pending" && i + 1 < argc) {
            // Advancing i here consumes the list, so the next pass doesn't take it for the asset
            // folder.
            std::stringstream list(argv[++i]);
            std::string kind;
            while (std::getline(list, kind, ',')) {
                bool known = false;
                for (const char* const* k = datacheck::kFileKinds; *k; ++k) known = known || kind == *k;
                if (!known) {
                    std::fprintf(stderr, "unknown file kind \"%s\"\n", kind.c_str());
                    Usage();
                    return 2;
                }
                // Kinds add up over repeated options: "--pending a --pending b" equals "--pending
                // a,b".
                options.pending.insert(kind);
            }
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else if (options.root.empty() && a[0] != '-') {
            // A second folder fails the empty-root test and is a usage error. An empty argument
            // gets in, since a[0] is then the terminator, but leaves root empty for the check
            // after the loop.
            options.root = a;
        } else {
            Usage();
            return 2;
        }
    }
    if (options.root.empty()) {
        Usage();
        return 2;
    }
    datacheck::Report report = datacheck::Check(options);
    for (const auto& line : report.Lines(datacheck::Severity::Error)) std::printf("%s\n", line.c_str());
    if (!quiet) {
        for (const auto& line : report.Lines(datacheck::Severity::Warning)) std::printf("%s\n", line.c_str());
        for (const auto& line : report.Lines(datacheck::Severity::Pending)) std::printf("%s\n", line.c_str());
    }
    // The totals include warnings and pending files that --quiet held back.
    std::printf("%zu errors, %zu warnings, %zu pending\n", report.Count(datacheck::Severity::Error),
                report.Count(datacheck::Severity::Warning), report.Count(datacheck::Severity::Pending));
    // The count is reduced to 0 or 1 because POSIX keeps only the low eight bits of a status: 256
    // errors would read as success.
    return report.Count(datacheck::Severity::Error) ? 1 : 0;
}
