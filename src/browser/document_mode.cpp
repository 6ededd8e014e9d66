/*
 * Writes the emulation value when Read gives nullopt or another number, since nullopt never equals
 * mode.
 */
#include "browser/document_mode.h"

namespace browser {

void KeepDocumentMode(EmulationValues& values, std::wstring_view name, std::uint32_t mode) {
    if (values.Read(name) != mode) values.Write(name, mode);
}

} // namespace browser
