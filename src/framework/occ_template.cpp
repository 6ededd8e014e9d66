#include "framework/occ_template.h"

#include <objbase.h>

#include <cstring>
#include <string>

namespace fw::occ {

bool SplitDialogTemplate(const BYTE* data, std::size_t size, SplitTemplate& out) {
    TemplateSplit split;
    if (!SplitTemplateBytes(data, size, split)) return false;
    std::vector<ControlItem> controls;
    for (const TemplateControl& c : split.controls) {
        ControlItem item;
        item.id = c.id;
        item.dialogUnits = {c.x, c.y, c.x + c.cx, c.y + c.cy};
        item.style = c.style;
        item.exStyle = c.exStyle;
        const std::wstring name(c.className.begin(), c.className.end());
        item.clsidValid = SUCCEEDED(::CLSIDFromString(name.c_str(), &item.clsid));
        item.zOrder = c.zOrder;
        controls.push_back(std::move(item));
    }
    out.copy.assign((split.copy.size() + 3) / 4, 0);
    std::memcpy(out.copy.data(), split.copy.data(), split.copy.size());
    out.controls = std::move(controls);
    return true;
}

} // namespace fw::occ
