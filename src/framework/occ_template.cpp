#include "framework/occ_template.h"

#include <objbase.h>

#include <cstring>
#include <string>

namespace fw::occ {

namespace {

// Bounds-checked reading from a template; any read past the end marks it failed.
class Reader {
public:
    Reader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    std::size_t pos() const { return m_pos; }
    void seek(std::size_t pos) {
        if (pos > m_size)
            m_ok = false;
        else
            m_pos = pos;
    }
    void alignTo(std::size_t n) { seek((m_pos + n - 1) / n * n); }

    template <typename T> T read() {
        T value{};
        if (!m_ok || m_size - m_pos < sizeof(T)) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

    // sz_Or_Ord: 0 (nothing), 0xFFFF and an ordinal, or a zero-terminated string.
    // Returns the string form (empty for an ordinal or nothing).
    std::wstring readSzOrOrd() {
        const WORD first = read<WORD>();
        if (first == 0) return {};
        if (first == 0xFFFF) {
            read<WORD>();
            return {};
        }
        std::wstring text(1, static_cast<wchar_t>(first));
        for (WORD c = read<WORD>(); m_ok && c != 0; c = read<WORD>())
            text.push_back(static_cast<wchar_t>(c));
        return text;
    }

    void skip(std::size_t n) { seek(m_pos + n); }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

struct ItemSpan {
    std::size_t begin, end;
    bool activeX;
};

} // namespace

bool SplitDialogTemplate(const BYTE* data, std::size_t size, SplitTemplate& out) {
    if (!data) return false;
    Reader r(data, size);
    const WORD version = r.read<WORD>();
    const WORD signature = r.read<WORD>();
    if (!r.ok() || version != 1 || signature != 0xFFFF) return false;
    r.read<DWORD>(); // help id
    r.read<DWORD>(); // extended style
    const DWORD style = r.read<DWORD>();
    const std::size_t countOffset = r.pos();
    const WORD count = r.read<WORD>();
    r.skip(4 * sizeof(short)); // x, y, cx, cy
    r.readSzOrOrd();           // menu
    r.readSzOrOrd();           // window class
    r.readSzOrOrd();           // title (a plain string; sz_Or_Ord reads it the same way)
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        r.read<WORD>(); // point size
        r.read<WORD>(); // weight
        r.read<BYTE>(); // italic
        r.read<BYTE>(); // character set
        r.readSzOrOrd();
    }
    if (!r.ok()) return false;
    const std::size_t headerEnd = r.pos();

    std::vector<ItemSpan> spans;
    std::vector<ControlItem> controls;
    for (WORD i = 0; i < count; ++i) {
        r.alignTo(sizeof(DWORD));
        const std::size_t begin = r.pos();
        r.read<DWORD>(); // help id
        ControlItem item;
        item.exStyle = r.read<DWORD>();
        item.style = r.read<DWORD>();
        const short x = r.read<short>(), y = r.read<short>(), cx = r.read<short>(), cy = r.read<short>();
        item.id = r.read<DWORD>();
        const std::wstring cls = r.readSzOrOrd();
        r.readSzOrOrd(); // title
        const WORD extra = r.read<WORD>();
        r.skip(extra);
        if (!r.ok()) return false;
        const bool activeX = !cls.empty() && cls[0] == L'{';
        spans.push_back({begin, r.pos(), activeX});
        if (!activeX) continue;
        item.dialogUnits = {x, y, x + cx, y + cy};
        item.clsidValid = SUCCEEDED(::CLSIDFromString(cls.c_str(), &item.clsid));
        item.zOrder = i;
        controls.push_back(std::move(item));
    }
    if (controls.empty()) return false;

    // The copy: the header as it is, then every other item, each on a DWORD boundary.
    std::vector<BYTE> bytes(data, data + headerEnd);
    WORD kept = 0;
    for (const ItemSpan& s : spans) {
        if (s.activeX) continue;
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        bytes.insert(bytes.end(), data + s.begin, data + s.end);
        ++kept;
    }
    std::memcpy(bytes.data() + countOffset, &kept, sizeof(kept));
    out.copy.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(out.copy.data(), bytes.data(), bytes.size());
    out.controls = std::move(controls);
    return true;
}

std::vector<DlgInitRecord> ParseDlgInit(const BYTE* data, std::size_t size) {
    std::vector<DlgInitRecord> records;
    if (!data) return records;
    Reader r(data, size);
    for (;;) {
        const WORD id = r.read<WORD>();
        if (!r.ok() || id == 0) break;
        const WORD message = r.read<WORD>();
        const DWORD length = r.read<DWORD>();
        if (!r.ok() || length > size - r.pos()) break;
        DlgInitRecord rec{id, message, std::vector<BYTE>(data + r.pos(), data + r.pos() + length)};
        r.skip(length);
        records.push_back(std::move(rec));
    }
    return records;
}

} // namespace fw::occ
