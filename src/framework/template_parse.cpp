#include "framework/template_parse.h"

#include <cstring>

namespace fw::occ {

namespace {

constexpr std::uint32_t kDsSetFont = 0x40; // DS_SETFONT (DS_SHELLFONT includes it)

// Bounds-checked little-endian reading; any read past the end marks it failed.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    std::size_t pos() const { return m_pos; }
    void skip(std::size_t n) {
        if (n > m_size - m_pos)
            m_ok = false;
        else
            m_pos += n;
    }
    void alignTo(std::size_t n) { skip((n - m_pos % n) % n); }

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
    // Returns the string form (empty for an ordinal or nothing); an ordinal goes to `ordinal`.
    std::u16string readSzOrOrd(std::uint16_t* ordinal = nullptr) {
        const auto first = read<std::uint16_t>();
        if (first == 0) return {};
        if (first == 0xFFFF) {
            const auto value = read<std::uint16_t>();
            if (ordinal) *ordinal = value;
            return {};
        }
        std::u16string text(1, static_cast<char16_t>(first));
        for (auto c = read<std::uint16_t>(); m_ok && c != 0; c = read<std::uint16_t>())
            text.push_back(static_cast<char16_t>(c));
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

struct ItemSpan {
    std::size_t begin, end;
    bool cut;
};

} // namespace

bool SplitTemplateItems(const std::uint8_t* data, std::size_t size,
                        const std::function<bool(const TemplateControl&)>& cut, TemplateSplit& out) {
    if (!data) return false;
    Reader r(data, size);
    const auto version = r.read<std::uint16_t>();
    const auto signature = r.read<std::uint16_t>();
    if (!r.ok() || version != 1 || signature != 0xFFFF) return false;
    r.read<std::uint32_t>(); // help id
    r.read<std::uint32_t>(); // extended style
    const auto style = r.read<std::uint32_t>();
    const std::size_t countOffset = r.pos();
    const auto count = r.read<std::uint16_t>();
    r.skip(4 * sizeof(std::int16_t)); // x, y, cx, cy
    r.readSzOrOrd();                  // menu
    r.readSzOrOrd();                  // window class
    r.readSzOrOrd();                  // title (a plain string; sz_Or_Ord reads it the same way)
    if (style & kDsSetFont) {
        r.read<std::uint16_t>(); // point size
        r.read<std::uint16_t>(); // weight
        r.read<std::uint8_t>();  // italic
        r.read<std::uint8_t>();  // character set
        r.readSzOrOrd();         // face name
    }
    if (!r.ok()) return false;
    const std::size_t headerEnd = r.pos();

    std::vector<ItemSpan> spans;
    std::vector<TemplateControl> controls;
    for (unsigned i = 0; i < count; ++i) {
        r.alignTo(sizeof(std::uint32_t));
        const std::size_t begin = r.pos();
        r.read<std::uint32_t>(); // help id
        TemplateControl item;
        item.exStyle = r.read<std::uint32_t>();
        item.style = r.read<std::uint32_t>();
        item.x = r.read<std::int16_t>();
        item.y = r.read<std::int16_t>();
        item.cx = r.read<std::int16_t>();
        item.cy = r.read<std::int16_t>();
        item.id = r.read<std::uint32_t>();
        item.className = r.readSzOrOrd(&item.classOrdinal);
        item.title = r.readSzOrOrd(&item.titleOrdinal);
        r.skip(r.read<std::uint16_t>()); // creation data
        if (!r.ok()) return false;
        item.zOrder = i;
        const bool cutThis = cut(item);
        spans.push_back({begin, r.pos(), cutThis});
        if (cutThis) controls.push_back(std::move(item));
    }
    if (controls.empty()) return false;

    // The copy: the header as it is, then every other item, each on a DWORD boundary.
    std::vector<std::uint8_t> bytes(data, data + headerEnd);
    std::uint16_t kept = 0;
    for (const ItemSpan& s : spans) {
        if (s.cut) continue;
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        bytes.insert(bytes.end(), data + s.begin, data + s.end);
        ++kept;
    }
    std::memcpy(bytes.data() + countOffset, &kept, sizeof(kept));
    out.copy = std::move(bytes);
    out.controls = std::move(controls);
    return true;
}

bool SplitTemplateBytes(const std::uint8_t* data, std::size_t size, TemplateSplit& out) {
    return SplitTemplateItems(
        data, size, [](const TemplateControl& item) { return item.className.starts_with(u'{'); }, out);
}

std::vector<DlgInitRecord> ParseDlgInit(const std::uint8_t* data, std::size_t size) {
    std::vector<DlgInitRecord> records;
    if (!data) return records;
    Reader r(data, size);
    for (;;) {
        const auto id = r.read<std::uint16_t>();
        if (!r.ok() || id == 0) break;
        const auto message = r.read<std::uint16_t>();
        const auto length = r.read<std::uint32_t>();
        if (!r.ok() || length > size - r.pos()) break;
        DlgInitRecord rec{id, message, std::vector<std::uint8_t>(data + r.pos(), data + r.pos() + length)};
        r.skip(length);
        records.push_back(std::move(rec));
    }
    return records;
}

} // namespace fw::occ
