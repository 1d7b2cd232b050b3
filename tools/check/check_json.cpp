// JSON writer of velmora-check; see check_json.h.
#include "tools/check/check_json.h"
#include <cmath>
#include <cstring>

void JsonWriter::separate()
{
    if (afterKey) { afterKey = false; return; }
    if (!first.empty()) {
        if (!first.back()) fputs(", ", out);
        first.back() = false;
    }
}

void JsonWriter::beginObject() { separate(); fputc('{', out); first.push_back(true); }
void JsonWriter::endObject() { first.pop_back(); fputc('}', out); }
void JsonWriter::beginArray() { separate(); fputc('[', out); first.push_back(true); }
void JsonWriter::endArray() { first.pop_back(); fputc(']', out); }

void JsonWriter::key(const char *name)
{
    separate();
    afterKey = true; // the name itself takes no separator
    string(name);
    fputs(": ", out);
    afterKey = true;
}

// Length of the valid UTF-8 character at p (2..4 bytes), or 0 when the bytes
// there are not one: a stray continuation, an overlong or surrogate form, a
// value above U+10FFFF, or a character cut short.
static int jsonUtf8Length(const unsigned char *p)
{
    unsigned c = p[0];
    int n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    for (int i = 1; i < n; i++)
        if ((p[i] & 0xc0) != 0x80) return 0;
    if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] >= 0xa0) || (c == 0xf0 && p[1] < 0x90) ||
        (c == 0xf4 && p[1] >= 0x90))
        return 0;
    return n;
}

void JsonWriter::string(const char *text)
{
    separate();
    if (!text) { fputs("null", out); return; }
    fputc('"', out);
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p >= 0x80) {
            // Whole UTF-8 characters only; any other byte is U+FFFD.
            int n = jsonUtf8Length(p);
            if (n == 0) fputs("\\ufffd", out);
            else fwrite(p, 1, (size_t)n, out);
            p += n ? n - 1 : 0;
            continue;
        }
        switch (*p) {
        case '"': fputs("\\\"", out); break;
        case '\\': fputs("\\\\", out); break;
        case '\n': fputs("\\n", out); break;
        case '\r': fputs("\\r", out); break;
        case '\t': fputs("\\t", out); break;
        default:
            if (*p < 0x20) fprintf(out, "\\u%04x", *p);
            else fputc(*p, out);
        }
    }
    fputc('"', out);
}

void JsonWriter::number(double value)
{
    separate();
    if (!std::isfinite(value)) { fputs("null", out); return; }
    // Shortest of %.9g .. %.17g that reads back to the same double.
    char text[64];
    for (int digits = 9; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtod(text, nullptr) == value) break;
    }
    fputs(text, out);
}

void JsonWriter::number(long long value) { separate(); fprintf(out, "%lld", value); }
void JsonWriter::boolean(bool value) { separate(); fputs(value ? "true" : "false", out); }
void JsonWriter::null() { separate(); fputs("null", out); }
