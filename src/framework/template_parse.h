// Window-free reading of dialog resources: the items of an extended dialog template
// (DLGTEMPLATEEX) whose class is a class id, and dialog-initialisation data. Every read
// is bounds-checked; malformed input fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw::occ {

// One item whose class name starts with '{' (an ActiveX control), as the template holds it.
struct TemplateControl {
    unsigned id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::u16string className; // "{8856F961-...}"
    std::size_t zOrder = 0;   // position among all items of the template
};

// A template with its ActiveX items taken out.
struct TemplateSplit {
    std::vector<std::uint8_t> copy; // the template without those items, item count adjusted
    std::vector<TemplateControl> controls;
};

// Splits a DLGTEMPLATEEX of `size` bytes. Returns false (and leaves `out` alone) when it is
// not an extended template, when it has no ActiveX item, or when it is malformed.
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
