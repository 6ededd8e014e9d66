// Keeping the browser emulation value that names the launcher's executable, without
// Windows: the registry is behind EmulationValues, so the rule is tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace browser {

// The emulation values of the current user, one per executable file name.
class EmulationValues {
public:
    virtual ~EmulationValues() = default;
    // The value `name` as a 32-bit number; none when it is missing or of another kind.
    virtual std::optional<std::uint32_t> Read(std::wstring_view name) = 0;
    // Sets `name` to `mode` as a 32-bit number, if the store lets it.
    virtual void Write(std::wstring_view name, std::uint32_t mode) = 0;
};

// The value `name` is `mode` afterwards, unless the store refuses. It is written only when
// it is missing or different: an equal one is left as it is, so a profile whose values
// are set already needs no write access at all.
void KeepDocumentMode(EmulationValues& values, std::wstring_view name, std::uint32_t mode);

} // namespace browser
