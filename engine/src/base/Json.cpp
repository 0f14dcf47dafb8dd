/*
 * Parses JSON text into a rapidjson document with a limit on nesting. The reader sends its events
 * to DepthLimit, which counts open objects and arrays and hands accepted events to the document's
 * own handler, so the tree is built in a single pass. On failure the document is null and the
 * optional Error holds a reason and an offset.
 */
#include "engine/base/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace engine {
namespace json {
namespace {

// Passes every event on to the document and stops the reader past the depth limit.
class DepthLimit {
public:
    explicit DepthLimit(rapidjson::Document& doc) : doc_(doc) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --depth_; return doc_.EndObject(n); }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --depth_; return doc_.EndArray(n); }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        // Exactly kMaxDepth levels pass: with a limit of 2, [[1]] would be read and [[[1]]]
        // refused. Returning false makes the reader stop with an error.
        if (++depth_ <= kMaxDepth) return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& doc_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

bool parse(rapidjson::Document& doc, const char* data, std::size_t size, Error* error) {
    rapidjson::MemoryStream ms(data, size);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(ms);
    rapidjson::Reader reader;
    DepthLimit limit(doc);
    rapidjson::ParseResult result;
    // The argument is ignored because limit already refers to the same document; Populate takes
    // over the built root only when this returns true.
    auto generate = [&](rapidjson::Document&) {
        // Iterative parsing keeps nesting off the call stack.
        result = reader.Parse<rapidjson::kParseIterativeFlag>(in, limit);
        return !result.IsError();
    };
    doc.SetNull();
    doc.Populate(generate);
    if (!result.IsError()) return true;
    doc.SetNull();
    if (error) {
        // The reader reports a refused event only as a termination, so tooDeep() is needed to name
        // the real reason.
        error->reason = limit.tooDeep() ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                                        : std::string(rapidjson::GetParseError_En(result.Code()));
        error->offset = result.Offset();
    }
    return false;
}

}  // namespace json
}  // namespace engine
