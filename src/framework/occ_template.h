// Dialog templates for the ActiveX container: the DLGTEMPLATEEX items whose class is a
// class id, with their class ids read and their saved state attached (the parsing itself
// is window-free, in framework/template_parse.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/template_parse.h"

namespace fw::occ {

// Dialog-initialisation message whose data is a control's persisted stream.
constexpr WORD WM_OCC_LOADFROMSTREAM = 0x0376;
// Resource type of dialog-initialisation data (same id as the template).
constexpr WORD RT_DLGINIT_TYPE = 240;

// One ActiveX item cut out of a template.
struct ControlItem {
    UINT id = 0;
    RECT dialogUnits{}; // left, top, right, bottom
    DWORD style = 0;
    DWORD exStyle = 0;
    CLSID clsid{};
    bool clsidValid = false;
    std::size_t zOrder = 0;      // position among all items of the template
    std::vector<BYTE> persisted; // the WM_OCC_LOADFROMSTREAM data, if any
    bool hasPersisted = false;
};

// A template with its ActiveX items taken out.
struct SplitTemplate {
    std::vector<DWORD> copy; // DWORD storage keeps the copy aligned as templates must be
    std::vector<ControlItem> controls;
};

// Splits a DLGTEMPLATEEX of `size` bytes (see SplitTemplateBytes) and reads the class ids.
// Returns false (and leaves `out` alone) when it is not an extended template, when it has
// no ActiveX item, or when it is malformed.
bool SplitDialogTemplate(const BYTE* data, std::size_t size, SplitTemplate& out);

} // namespace fw::occ
