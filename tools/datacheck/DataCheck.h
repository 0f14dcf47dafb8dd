#pragma once
#include <set>
#include <string>
#include <vector>

// The data check of an asset folder: the configuration, the eleven tables, their
// notation and cross-references, the content rules, and the files they name.
namespace datacheck {

enum class Severity { Error, Warning, Pending };

struct Finding {
    Severity severity = Severity::Error;
    std::string id;     // check id, e.g. "X6"
    std::string file;   // the file the finding is about
    std::string where;  // row, widget or entry; may be empty
    std::string key;    // key or column; may be empty
    std::string what;
};

// File kinds that a missing-file finding names; a kind listed as pending turns
// its missing files into "pending" findings (a pack not yet complete).
extern const char* const kFileKinds[];

struct Options {
    std::string root;                  // the asset folder (the engine's resource root)
    std::set<std::string> pending;     // file kinds not yet authored
};

struct Report {
    std::vector<Finding> findings;
    std::size_t Count(Severity s) const;
    bool Has(const std::string& id, const std::string& fragment) const;
    std::vector<std::string> Lines(Severity s) const;
};

// "<id> <severity>: <file> <where> <key>: <what>"
std::string FormatFinding(const Finding& f);

Report Check(const Options& options);

}  // namespace datacheck
