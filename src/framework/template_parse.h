// Window-free reading of dialog resources: cutting items out of an extended dialog template
// (DLGTEMPLATEEX), such as those whose class is a class id, and dialog-initialisation data.
// Every read is bounds-checked; malformed input fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::occ {

// One item as the template holds it.
struct TemplateControl {
    unsigned id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::u16string className;       // "{8856F961-...}", "BUTTON"; empty when it is an ordinal
    std::uint16_t classOrdinal = 0; // 0x0080 (button) ... 0x0085 (combo box), else 0
    std::u16string title;           // empty when the title is an ordinal (a resource id)
    std::uint16_t titleOrdinal = 0; // that resource id, else 0
    std::size_t zOrder = 0;         // position among all items of the template
};

// A template with some of its items taken out.
struct TemplateSplit {
    std::vector<std::uint8_t> copy; // the template without those items, item count adjusted
    std::vector<TemplateControl> controls;
};

// Splits a DLGTEMPLATEEX of `size` bytes: the items for which `cut` is true come out. Returns
// false (and leaves `out` alone) when it is not an extended template, when no item is cut,
// or when it is malformed.
bool SplitTemplateItems(const std::uint8_t* data, std::size_t size,
                        const std::function<bool(const TemplateControl&)>& cut, TemplateSplit& out);

// Cuts the ActiveX items (class name starting with '{') out of a DLGTEMPLATEEX.
bool SplitTemplateBytes(const std::uint8_t* data, std::size_t size, TemplateSplit& out);

// One record of dialog-initialisation data.
struct DlgInitRecord {
    unsigned ctrlId;
    unsigned message;
    std::vector<std::uint8_t> data;
};

// Parses dialog-initialisation data; stops at the terminating 0 id or a truncated record.
std::vector<DlgInitRecord> ParseDlgInit(const std::uint8_t* data, std::size_t size);

} // namespace fw::occ
